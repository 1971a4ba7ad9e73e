<?php
// The object SoapServer calls: passes the operations of the WSDL to the service and turns its
// refusals and failures into SOAP faults that carry all four parts.

declare(strict_types=1);

namespace Horalux\Demo;

use PDO;
use SoapFault;
use Throwable;

final class Dispatcher
{
    public const OPERATIONS = ['login', 'getWeekstatus', 'setWeekstatus', 'getMedewerkersWeekstatussen',
        'getUrenschrijvenProjectdata', 'searchUrenschrijvenProjectdata', 'getUrenschrijvenVelddata',
        'insertUur', 'updateUur', 'deleteUur'];

    public function __construct(private HourService $service, private PDO $db, private array $operations)
    {
    }

    public function __call(string $name, array $arguments): mixed
    {
        $actor = 'urn:hlwsdl#' . $name;
        if (!in_array($name, $this->operations, true)) {
            throw new SoapFault('Client', 'Unknown operation', $actor, "The service has no operation $name.");
        }
        try {
            return $this->service->$name(...$arguments);
        } catch (Fault $fault) {
            $this->rollBack();
            throw new SoapFault($fault->faultCode, $fault->faultString, $actor, $fault->detail);
        } catch (Throwable $error) {
            $this->rollBack();
            error_log("demo-service: $name failed: $error");
            throw new SoapFault('Server', 'Internal error', $actor, 'The service failed; its log tells why.');
        }
    }

    private function rollBack(): void
    {
        if ($this->db->inTransaction()) {
            $this->db->rollBack();
        }
    }
}
