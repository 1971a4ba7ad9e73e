<?php
// The service script: GET ?wsdl gives the description, POST a SOAP call with Basic credentials.

declare(strict_types=1);

namespace Horalux\Demo;

use SoapServer;
use Throwable;

final class Endpoint
{
    private const SERVICE_NS = 'urn:hlwsdl';

    public static function run(Config $config): void
    {
        ini_set('display_errors', '0');
        ini_set('soap.wsdl_cache_enabled', '0');
        $method = strtoupper((string)($_SERVER['REQUEST_METHOD'] ?? 'GET'));
        if ($method === 'GET' || $method === 'HEAD') {
            if (strcasecmp((string)($_SERVER['QUERY_STRING'] ?? ''), 'wsdl') === 0) {
                Http::send(200, 'text/xml; charset=utf-8',
                    Wsdl::text($config->withSearch, Http::baseUrl() . Http::path()));
            } else {
                Http::send(200, 'text/plain; charset=utf-8',
                    "Horalux demo service. Post SOAP 1.1 calls here; the description is at ?wsdl.\n");
            }
            return;
        }
        if ($method !== 'POST') {
            Http::send(405, 'text/plain; charset=utf-8', "Method not allowed.\n", ['Allow: GET, POST']);
            return;
        }
        try {
            $db = Database::open($config->database);
        } catch (Throwable $error) {
            error_log('demo-service: ' . $error->getMessage());
            Http::send(500, 'text/plain; charset=utf-8', "The demo service has no usable database.\n");
            return;
        }
        $user = Accounts::fromRequest($db);
        if ($user === null) {
            Http::send(401, 'text/plain; charset=utf-8', "Valid credentials are required.\n",
                ['WWW-Authenticate: Basic realm="Horalux demo service"']);
            return;
        }
        $operations = $config->withSearch ? Dispatcher::OPERATIONS
            : array_values(array_diff(Dispatcher::OPERATIONS, ['searchUrenschrijvenProjectdata']));
        $server = new SoapServer(Wsdl::uriForServer($config->withSearch),
            ['cache_wsdl' => WSDL_CACHE_NONE, 'soap_version' => SOAP_1_1]);
        $password = (Http::basicCredentials() ?? ['', ''])[1];
        $server->setObject(new Dispatcher(new HourService($db, $user, $password), $db, $operations));

        $request = self::declareOperationPrefix(self::asUtf8((string)file_get_contents('php://input')));
        // SoapServer ends the script right after printing a fault of its own (an unreadable
        // request, an unknown operation); the answer is therefore finished in a shutdown function
        // too, which finds SoapServer's output in the buffer.
        $finished = false;
        $finish = static function () use (&$finished): void {
            if ($finished) {
                return;
            }
            $finished = true;
            $answer = (string)ob_get_clean();
            $status = http_response_code();
            $status = is_int($status) ? $status : 200;
            Http::send($status, 'text/xml; charset=utf-8', $status === 500 ? self::completeFault($answer) : $answer);
        };
        ob_start();
        register_shutdown_function($finish);
        $server->handle($request);
        $finish();
    }

    /**
     * The client passes texts on as bytes and always declares UTF-8; a request that is no valid
     * UTF-8 (typed in an 8-bit code page) is read as Windows-1252 rather than refused.
     */
    public static function asUtf8(string $body): string
    {
        if (preg_match('//u', $body)) {
            return $body;
        }
        $converted = @iconv('WINDOWS-1252', 'UTF-8//IGNORE', $body);
        return is_string($converted) ? $converted : $body;
    }

    /**
     * Our client writes the operation element as "hl:<operation>" without declaring the prefix,
     * which SoapServer cannot resolve; the declaration is added to the envelope's start tag.
     */
    public static function declareOperationPrefix(string $xml): string
    {
        if (!preg_match('/<([A-Za-z_][\w.\-]*:)?Envelope(?=[\s\/>])[^>]*>/', $xml, $m, PREG_OFFSET_CAPTURE)
            || preg_match('/\sxmlns:hl\s*=/', $m[0][0])) {
            return $xml;
        }
        $at = $m[0][1] + 1 + strlen($m[1][0] ?? '') + strlen('Envelope');
        return substr_replace($xml, ' xmlns:hl="' . self::SERVICE_NS . '"', $at, 0);
    }

    /**
     * SoapServer's own faults (an unreadable request, an unknown operation) lack faultactor and
     * detail; every fault of this service carries all four parts. SoapServer prints its faults in
     * one fixed form, so the missing parts are added to that text (detail repeats faultstring).
     */
    public static function completeFault(string $answer): string
    {
        if (!preg_match('#<SOAP-ENV:Fault>(.*?)</SOAP-ENV:Fault>#s', $answer, $m, PREG_OFFSET_CAPTURE)) {
            return $answer;
        }
        $parts = $m[1][0];
        if (!str_contains($parts, '<faultactor')) {
            $at = strpos($parts, '<detail');
            $actor = '<faultactor>' . self::SERVICE_NS . '</faultactor>';
            $parts = $at === false ? $parts . $actor : substr_replace($parts, $actor, $at, 0);
        }
        if (!str_contains($parts, '<detail')) {
            $string = preg_match('#<faultstring>(.*?)</faultstring>#s', $parts, $s) && $s[1] !== ''
                ? $s[1] : 'The request was refused.';
            $parts .= '<detail>' . $string . '</detail>';
        }
        return substr_replace($answer, $parts, $m[1][1], strlen($m[1][0]));
    }
}
