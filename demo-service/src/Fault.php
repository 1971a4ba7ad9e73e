<?php
// A refusal of the service, turned into a SOAP fault by the endpoint.

declare(strict_types=1);

namespace Horalux\Demo;

use Exception;

final class Fault extends Exception
{
    /** $code: "Client" for requests the service refuses, "Server" for its own failures. */
    public function __construct(
        public readonly string $faultString,
        public readonly string $detail,
        public readonly string $faultCode = 'Client'
    ) {
        parent::__construct($faultString);
    }
}
