<?php
// The service description, in the variant the service was started with.

declare(strict_types=1);

namespace Horalux\Demo;

final class Wsdl
{
    /** Where SoapServer reads it from; the address there is never used for dispatching. */
    private const INTERNAL_ADDRESS = 'http://localhost/webservice/hlwsdl.php';

    public static function text(bool $withSearch, string $address): string
    {
        $text = (string)file_get_contents(dirname(__DIR__) . '/hlwsdl.wsdl');
        if (!$withSearch) {
            $text = (string)preg_replace('/\s*<!--search:begin-->.*?<!--search:end-->/s', '', $text);
        }
        return str_replace('__ADDRESS__', htmlspecialchars($address, ENT_XML1 | ENT_QUOTES), $text);
    }

    /** A URI SoapServer can load (a data: URI, so no file is written). */
    public static function uriForServer(bool $withSearch): string
    {
        return 'data://text/xml;base64,' . base64_encode(self::text($withSearch, self::INTERNAL_ADDRESS));
    }
}
