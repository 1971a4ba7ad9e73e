<?php
// Routes the requests of PHP's built-in server: the service script, the redirect address and the
// web pages; nothing is ever served from the file system.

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
            WebPages::run($config);
        } else {
            Http::send(404, 'text/plain; charset=utf-8', "Not found.\n");
        }
    }
}
