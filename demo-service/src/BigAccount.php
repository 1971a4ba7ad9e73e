<?php
// A large account for measurements: employee "big" (password "big", id 4, managed by 3) with N
// bookable projects in a tree four levels deep (customer / programme / project / sub-project,
// the sub-projects bookable) and hours on every sixteenth of them, spread over the seed week.

declare(strict_types=1);

namespace Horalux\Demo;

use DateTimeImmutable;
use DateTimeZone;
use PDO;

final class BigAccount
{
    public static function add(string $file, int $bookings, string $today): void
    {
        $pdo = Database::open($file);
        $day = DateTimeImmutable::createFromFormat('!Y-m-d', $today, new DateTimeZone('UTC'));
        $monday = Dates::monday($day);
        $pdo->beginTransaction();
        $pdo->prepare('INSERT INTO employee (id, login, name, password_hash, manager_id)
                       VALUES (4, ?, ?, ?, 3)')
            ->execute(['big', 'Groot Account', password_hash('big', PASSWORD_DEFAULT)]);
        $node = $pdo->prepare('INSERT INTO node (id, parent_id, position, name, code, type, attribs, status)
                               VALUES (?, ?, ?, ?, ?, ?, \'\', \'A\')');
        $booking = $pdo->prepare('INSERT INTO booking (id, project_id, code, threshold) VALUES (?, ?, ?, 0)');
        $assign = $pdo->prepare('INSERT INTO assignment (employee_id, booking_id) VALUES (4, ?)');
        $field = $pdo->prepare('INSERT INTO field (booking_id, position, name, description, abbrev, type, mandatory, has_select)
                                VALUES (?, 1, \'OPMERKING\', \'Opmerking\', \'\', \'text\', 0, 0)');
        $entry = $pdo->prepare('INSERT INTO entry (employee_id, booking_id, datum, uren) VALUES (4, ?, ?, ?)');
        $nextNode = 100000;
        $made = 0;
        for ($c = 0; $made < $bookings; $c++) {
            $customer = $nextNode++;
            $node->execute([$customer, null, 100 + $c, "Klant $c", "K$c", 'K']);
            for ($p = 0; $p < 10 && $made < $bookings; $p++) {
                $programme = $nextNode++;
                $node->execute([$programme, $customer, $p, "Programma $c.$p", "K$c-P$p", 'P']);
                for ($q = 0; $q < 5 && $made < $bookings; $q++) {
                    $project = $nextNode++;
                    $node->execute([$project, $programme, $q, "Project $c.$p.$q", "K$c-P$p-$q", 'P']);
                    for ($s = 0; $s < 10 && $made < $bookings; $s++) {
                        $sub = $nextNode++;
                        $code = "K$c-P$p-$q-$s";
                        $node->execute([$sub, $project, $s, "Deelproject $c.$p.$q.$s", $code, 'P']);
                        $id = 200000 + $made;
                        $booking->execute([$id, $sub, $code]);
                        $assign->execute([$id]);
                        $field->execute([$id]);
                        if ($made % 16 === 0) {
                            $date = $monday->modify('+' . ($made / 16 % 5) . ' days')->format('Y-m-d');
                            $entry->execute([$id, $date, 1 + ($made % 4) * 0.5]);
                            $entry->execute([$id, $day->format('Y-m-d'), 0.25]);
                        }
                        $made++;
                    }
                }
            }
        }
        $pdo->commit();
    }
}
