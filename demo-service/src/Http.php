<?php
// The HTTP side of every answer: Basic credentials, gzip when the request accepts it,
// Content-Length always (never chunked), and the connection closed after the answer.

declare(strict_types=1);

namespace Horalux\Demo;

final class Http
{
    /** Sends a complete answer; headers set before (by SoapServer, say) for type and length are replaced. */
    public static function send(int $status, string $contentType, string $body, array $headers = []): void
    {
        header_remove('Content-Type');
        header_remove('Content-Length');
        header_remove('Content-Encoding');
        header_remove('X-Powered-By');
        http_response_code($status);
        if (self::acceptsGzip($_SERVER['HTTP_ACCEPT_ENCODING'] ?? '')) {
            $body = (string)gzencode($body, 6);
            header('Content-Encoding: gzip');
        }
        header('Vary: Accept-Encoding');
        header('Content-Type: ' . $contentType);
        foreach ($headers as $header) {
            header($header);
        }
        // Setting the length also keeps PHP's own output compression off.
        header('Content-Length: ' . strlen($body));
        if (PHP_SAPI !== 'cli-server') { // PHP's built-in server sends it itself
            header('Connection: close');
        }
        echo $body;
    }

    /** Whether an Accept-Encoding value accepts gzip (by name or by "*", with a quality above 0). */
    public static function acceptsGzip(string $acceptEncoding): bool
    {
        $gzip = null;
        $any = null;
        foreach (explode(',', $acceptEncoding) as $item) {
            $parts = explode(';', $item);
            $coding = strtolower(trim(array_shift($parts)));
            $quality = 1.0;
            foreach ($parts as $parameter) {
                if (preg_match('/^\s*q\s*=\s*([0-9.]+)\s*$/i', $parameter, $m)) {
                    $quality = (float)$m[1];
                }
            }
            if ($coding === 'gzip' || $coding === 'x-gzip') {
                $gzip = max($gzip ?? 0.0, $quality);
            } elseif ($coding === '*') {
                $any = $quality;
            }
        }
        return ($gzip ?? $any ?? 0.0) > 0.0;
    }

    /** [user, password] of the request's Basic authorisation, or null. */
    public static function basicCredentials(): ?array
    {
        $header = $_SERVER['HTTP_AUTHORIZATION'] ?? $_SERVER['REDIRECT_HTTP_AUTHORIZATION'] ?? null;
        if ($header === null && isset($_SERVER['PHP_AUTH_USER'])) {
            return [(string)$_SERVER['PHP_AUTH_USER'], (string)($_SERVER['PHP_AUTH_PW'] ?? '')];
        }
        if ($header === null || !preg_match('/^\s*Basic\s+([A-Za-z0-9+\/=]*)\s*$/i', $header, $m)) {
            return null;
        }
        $decoded = base64_decode($m[1], true);
        if ($decoded === false || !str_contains($decoded, ':')) {
            return null;
        }
        return explode(':', $decoded, 2);
    }

    /**
     * Scheme and host the client used, e.g. "https://example.org:8443". Behind a reverse proxy the
     * proxy tells them with X-Forwarded-Proto and X-Forwarded-Host (or passes Host on).
     */
    public static function baseUrl(): string
    {
        $proto = strtolower(trim(explode(',', $_SERVER['HTTP_X_FORWARDED_PROTO'] ?? '')[0]));
        if ($proto !== 'http' && $proto !== 'https') {
            $proto = (!empty($_SERVER['HTTPS']) && $_SERVER['HTTPS'] !== 'off') ? 'https' : 'http';
        }
        $host = trim(explode(',', $_SERVER['HTTP_X_FORWARDED_HOST'] ?? '')[0]);
        if ($host === '') {
            $host = (string)($_SERVER['HTTP_HOST'] ?? '');
        }
        if ($host === '' || !preg_match('/^[A-Za-z0-9.\-\[\]:]+$/', $host)) {
            $host = ($_SERVER['SERVER_NAME'] ?? '127.0.0.1') . ':' . ($_SERVER['SERVER_PORT'] ?? '80');
        }
        // Clients send Host without a port, also on other ports: take the port this request
        // really came in on (a proxy names its own with X-Forwarded-Port).
        if (!preg_match('/(:\d+|\])$/', $host) || preg_match('/^\[.*\]$/', $host)) {
            $port = trim(explode(',', $_SERVER['HTTP_X_FORWARDED_PORT'] ?? '')[0]);
            if ($port === '' && !isset($_SERVER['HTTP_X_FORWARDED_PROTO'])) {
                $port = (string)($_SERVER['SERVER_PORT'] ?? '');
            }
            $default = $proto === 'https' ? '443' : '80';
            if (ctype_digit($port) && $port !== $default) {
                $host .= ':' . $port;
            }
        }
        return $proto . '://' . $host;
    }

    /** The path of the request, without its query. */
    public static function path(): string
    {
        $path = parse_url((string)($_SERVER['REQUEST_URI'] ?? '/'), PHP_URL_PATH);
        return is_string($path) && $path !== '' ? $path : '/';
    }
}
