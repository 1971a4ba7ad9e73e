<?php
// Routes the requests of PHP's built-in server: the service script, the redirect address and a
// small page; nothing is ever served from the file system.

declare(strict_types=1);

namespace Horalux\Demo;

final class Router
{
    public static function route(Config $config): void
    {
        $path = Http::path();
        if (preg_match('#^/moved(/.*)?$#', $path, $m)) {
            $query = (string)($_SERVER['QUERY_STRING'] ?? '');
            $target = ($config->redirectTo !== '' ? $config->redirectTo : Http::baseUrl())
                . (($m[1] ?? '') !== '' ? $m[1] : '/') . ($query !== '' ? '?' . $query : '');
            Http::send(301, 'text/plain; charset=utf-8', "Moved to $target\n", ['Location: ' . $target]);
        } elseif (preg_match('#/webservice/hlwsdl\.php$#', $path)) {
            Endpoint::run($config);
        } elseif (str_ends_with($path, '/') || preg_match('#/(main|index)\.php$#', $path)) {
            Http::send(200, 'text/html; charset=utf-8', "<!DOCTYPE html>\n<html><head><title>Horalux demo</title></head>"
                . "<body><h1>Horalux demo service</h1><p>This server only offers the web service at "
                . "<code>webservice/hlwsdl.php</code>; the web application's pages are not part of the demo.</p>"
                . "</body></html>\n");
        } else {
            Http::send(404, 'text/plain; charset=utf-8', "Not found.\n");
        }
    }
}
