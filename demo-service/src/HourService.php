<?php
// The operations of the hours-registration service, for one authenticated user.
// Public methods are the SOAP operations; their parameters come in WSDL part order.

declare(strict_types=1);

namespace Horalux\Demo;

use DateTimeImmutable;
use PDO;
use stdClass;

final class HourService
{
    private const STATUS_NAMES = ['O' => 'open', 'R' => 'submitted', 'G' => 'approved', 'W' => 'disapproved'];
    /** Elements of an hour-entry RECORD that are not field values. */
    private const ENTRY_ELEMENTS = ['ID', 'RESOURCEID', 'DATUM', 'UREN', 'UREN_DREMPEL', 'UREN_GESCHREVEN',
        'EENHEDEN', 'FACTUURNR'];
    private const MAX_TEXT = FieldType::MAX_TEXT;
    private const MAX_DAY_HOURS = 24.0;

    /**
     * @param array{id:int,login:string,name:string,manager_id:?int,password_hash:string} $user
     * @param ?string $connectionPassword the password of the request's Basic credentials, already
     *     checked against the account's hash (null when the caller has none, as the web pages)
     */
    public function __construct(private PDO $db, private array $user, private ?string $connectionPassword = null)
    {
    }

    public function login($USERNAME, $PASSWORD): int
    {
        $name = self::text($USERNAME);
        $password = self::text($PASSWORD);
        // The connection's credentials were checked against the hash already: the login must name
        // the same account and password, which costs a comparison instead of a second bcrypt.
        $matches = $this->connectionPassword !== null
            ? hash_equals($this->connectionPassword, $password)
            : Accounts::matches($this->user, $name, $password);
        if ($name !== $this->user['login'] || !$matches) {
            throw new Fault('Invalid user name or password',
                'The user name and password of the login do not match the account of this connection.');
        }
        return (int)$this->user['id'];
    }

    public function getWeekstatus($MEDEWERKERID, $DATUM, $PROJECTID): stdClass
    {
        $employee = $this->readableEmployee(self::number($MEDEWERKERID, 'MEDEWERKERID'));
        $week = Dates::text(Dates::monday(self::date($DATUM, 'DATUM')));
        return $this->weekstateRecord($employee, $week);
    }

    public function setWeekstatus($MEDEWERKERID, $DATUM, $PROJECTID, $STATUS, $RECORD): array
    {
        $employee = $this->employee(self::number($MEDEWERKERID, 'MEDEWERKERID'));
        $week = Dates::text(Dates::monday(self::date($DATUM, 'DATUM')));
        $status = strtoupper(trim(self::text($STATUS)));
        if ($status === '') {
            $status = 'O';
        }
        if (!isset(self::STATUS_NAMES[$status])) {
            throw new Fault('Unknown week status', "The week status '$status' is not one of O, R, G and W.");
        }
        $remark = self::recordText($RECORD, 'OPMERKING');
        if (strlen($remark) > self::MAX_TEXT) {
            throw new Fault('Remark too long', 'A week remark holds at most ' . self::MAX_TEXT . ' characters.');
        }
        $current = $this->weekStatus((int)$employee['id'], $week);
        $isSelf = (int)$employee['id'] === (int)$this->user['id'];
        $isManager = (int)($employee['manager_id'] ?? 0) === (int)$this->user['id'];
        if (!$isSelf && !$isManager) {
            throw new Fault('Not allowed', "User {$this->user['login']} may not change the weeks of employee {$employee['id']}.");
        }
        if ($status === 'R' || !$isManager) {
            if ($status !== 'R') {
                throw new Fault('Not allowed', 'An employee can only submit (R) his own week.');
            }
            if ($current !== 'O') {
                throw new Fault('Week locked', "The week of $week is " . self::STATUS_NAMES[$current] . ' and cannot be submitted again.');
            }
        } elseif (($status === 'G' || $status === 'W') && $current !== 'R') {
            throw new Fault('Week not submitted', "The week of $week is " . self::STATUS_NAMES[$current] . '; only a submitted week can be approved or disapproved.');
        }

        $now = Dates::now();
        $row = $this->weekstateRow((int)$employee['id'], $week) ?? [
            'ruser' => 0, 'rtime' => '', 'guser' => 0, 'gtime' => '',
        ];
        if ($status === 'R') {
            $row = ['ruser' => (int)$this->user['id'], 'rtime' => $now, 'guser' => 0, 'gtime' => ''];
        } elseif ($status === 'G' || $status === 'W') {
            $row['guser'] = (int)$this->user['id'];
            $row['gtime'] = $now;
        }
        $this->db->prepare('INSERT OR REPLACE INTO weekstate (employee_id, week_start, status, opmerking, manager_id,
                lastmutation, ruser, rtime, guser, gtime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)')
            ->execute([(int)$employee['id'], $week, $status, $remark, (int)($employee['manager_id'] ?? 0), $now,
                $row['ruser'], $row['rtime'], $row['guser'], $row['gtime']]);

        $warnings = [];
        if ($status === 'R') {
            $hours = $this->sumHours('employee_id = ? AND datum >= ? AND datum < ?',
                [(int)$employee['id'], $week, Dates::text(Dates::addDays(Dates::parse($week), 7))]);
            if ($hours == 0.0) {
                $warnings[] = "The submitted week of $week holds no hours.";
            }
        }
        return ['RESULT' => 1, 'WARNING' => $warnings];
    }

    public function getMedewerkersWeekstatussen($BEHEERDERID): array
    {
        $managerId = self::number($BEHEERDERID, 'BEHEERDERID');
        if ($managerId !== (int)$this->user['id']) {
            throw new Fault('Not allowed', "User {$this->user['login']} may only ask for the weeks of his own employees.");
        }
        $rows = $this->query('SELECT w.*, e.name FROM weekstate w JOIN employee e ON e.id = w.employee_id
                WHERE e.manager_id = ? ORDER BY w.week_start DESC, w.employee_id', [$managerId]);
        $list = [];
        foreach ($rows as $row) {
            $list[] = (object)[
                'DATUM' => $row['week_start'],
                'STATUS' => $row['status'],
                'OPMERKING' => $row['opmerking'],
                'LASTMUTATION' => $row['lastmutation'],
                'MEDEWERKERID' => (int)$row['employee_id'],
                'BEHEERDERID' => (int)$row['manager_id'],
                'PROJECTID' => 0,
                'NAAM' => $row['name'],
            ];
        }
        return $list;
    }

    public function getUrenschrijvenProjectdata($MEDEWERKERID, $DATUM, $DAGEN, $ALLEENGESCHREVEN, $GEENVELDINFO = null): array
    {
        $employee = $this->readableEmployee(self::number($MEDEWERKERID, 'MEDEWERKERID'));
        [$from, $until] = self::period($DATUM, $DAGEN);
        $employeeId = (int)$employee['id'];
        $bookings = $this->visibleBookings($employeeId, $from, $until, self::flag($ALLEENGESCHREVEN));
        $withFields = !self::flag($GEENVELDINFO);

        $entries = $this->entriesByBooking($employeeId, $from, $until, array_keys($bookings));
        $fields = $this->fieldsByBooking(array_keys($bookings));
        $written = [];
        foreach ($this->query('SELECT booking_id, SUM(uren) AS total FROM entry GROUP BY booking_id') as $row) {
            $written[(int)$row['booking_id']] = (float)$row['total'];
        }

        $tree = new ProjectTree($this->query('SELECT * FROM node ORDER BY position, id'));
        $bookingOf = fn(int $nodeId) => $this->bookingForProject($bookings, $nodeId);
        $build = function (array $node) use (&$build, $tree, $bookingOf, $entries, $fields, $written, $withFields): ?stdClass {
            $children = [];
            $booking = $bookingOf((int)$node['id']);
            if ($booking !== null) {
                $children[] = $this->bookingLine($node, $booking, $entries[(int)$booking['id']] ?? [],
                    $withFields ? ($fields[(int)$booking['id']] ?? []) : null, $written[(int)$booking['id']] ?? 0.0,
                    $fields[(int)$booking['id']] ?? []);
            }
            foreach ($tree->children((int)$node['id']) as $child) {
                $built = $build($child);
                if ($built !== null) {
                    $children[] = $built;
                }
            }
            if (!$children) {
                return null;
            }
            $row = self::projectRow($node);
            $row->DATA = $children;
            return $row;
        };
        $data = [];
        foreach ($tree->children(0) as $top) {
            $built = $build($top);
            if ($built !== null) {
                $data[] = $built;
            }
        }

        $warnings = [];
        foreach ($this->query('SELECT datum, SUM(uren) AS total FROM entry WHERE employee_id = ? AND datum >= ?
                AND datum < ? GROUP BY datum HAVING SUM(uren) > ' . self::MAX_DAY_HOURS . ' ORDER BY datum',
            [$employeeId, $from, $until]) as $row) {
            $warnings[] = self::dayWarning($row['datum'], (float)$row['total']);
        }
        return ['DATA' => $data, 'WARNING' => $warnings];
    }

    public function searchUrenschrijvenProjectdata($QUERY, $MEDEWERKERID, $DATUM, $DAGEN, $PARENT, $DEPTH, $ALLEENGESCHREVEN): array
    {
        $query = self::text($QUERY);
        $employee = $this->readableEmployee(self::number($MEDEWERKERID, 'MEDEWERKERID'));
        [$from, $until] = self::period($DATUM, $DAGEN);
        $parent = self::number($PARENT, 'PARENT');
        $depth = self::number($DEPTH, 'DEPTH');
        $bookings = $this->visibleBookings((int)$employee['id'], $from, $until, self::flag($ALLEENGESCHREVEN));
        $tree = new ProjectTree($this->query('SELECT * FROM node ORDER BY position, id'));

        $items = [];
        foreach ($bookings as $booking) {
            $path = $tree->path((int)$booking['project_id']);
            $ids = array_map(static fn($n) => (int)$n['id'], $path);
            if ($parent !== 0) {
                $at = array_search($parent, $ids, true);
                if ($at === false || ($depth > 0 && count($ids) - 1 - $at > $depth)) {
                    continue;
                }
            } elseif ($depth > 0 && count($ids) > $depth) {
                continue;
            }
            $names = implode(' / ', array_map(static fn($n) => $n['name'], $path));
            $codes = implode(' ', array_map(static fn($n) => $n['code'], $path)) . ' ' . $booking['code'];
            if ($query !== '' && stripos($names, $query) === false && stripos($codes, $query) === false) {
                continue;
            }
            // Listed in the order of the tree.
            $order = implode('.', array_map(static fn($n) => sprintf('%06d', (int)$n['position']), $path));
            $items[$order . '/' . $booking['id']] = (object)[
                'ID' => (int)$booking['id'],
                'PAR' => (int)$booking['project_id'],
                'NAAMPAD' => $names,
            ];
        }
        ksort($items, SORT_STRING);
        return ['DATA' => array_values($items), 'WARNING' => []];
    }

    public function getUrenschrijvenVelddata($MEDEWERKERID, $PROJECTID): array
    {
        $employee = $this->readableEmployee(self::number($MEDEWERKERID, 'MEDEWERKERID'));
        $booking = $this->assignedBooking((int)$employee['id'], self::number($PROJECTID, 'PROJECTID'));
        return self::fieldInfos($this->fieldsByBooking([(int)$booking['id']])[(int)$booking['id']] ?? []);
    }

    public function insertUur($RECORD): array
    {
        $userId = (int)$this->user['id'];
        $new = $this->checkedEntry($RECORD, 0);
        $this->db->beginTransaction();
        $this->db->prepare('INSERT INTO entry (employee_id, booking_id, datum, uren, eenheden) VALUES (?, ?, ?, ?, ?)')
            ->execute([$userId, (int)$new['booking']['id'], $new['day'], $new['hours'], $new['units']]);
        $id = (int)$this->db->lastInsertId();
        $this->storeValues($id, $new['values']);
        $this->db->commit();
        return ['ID' => $id, 'WARNING' => $this->writeWarnings($userId, $new, $id)];
    }

    public function updateUur($ID, $RECORD): array
    {
        $entry = $this->ownEntry(self::number($ID, 'ID'));
        $this->requireChangeable($entry);
        $new = $this->checkedEntry($RECORD, (int)$entry['eenheden']);
        $bookingId = (int)$new['booking']['id'];
        $this->db->beginTransaction();
        $this->db->prepare('UPDATE entry SET booking_id = ?, datum = ?, uren = ?, eenheden = ? WHERE id = ?')
            ->execute([$bookingId, $new['day'], $new['hours'], $new['units'], (int)$entry['id']]);
        if ($bookingId !== (int)$entry['booking_id']) {
            // Values of fields the new project does not have are dropped.
            $this->db->prepare('DELETE FROM entry_value WHERE entry_id = ? AND field_name NOT IN
                    (SELECT name FROM field WHERE booking_id = ?)')->execute([(int)$entry['id'], $bookingId]);
        }
        $this->storeValues((int)$entry['id'], $new['values']);
        $this->db->commit();
        return ['RESULT' => 1, 'WARNING' => $this->writeWarnings((int)$this->user['id'], $new, (int)$entry['id'])];
    }

    /**
     * The web pages' change of an entry: its hours only, through updateUur with the entry's own
     * project and day (its field values stay). Not a SOAP operation (the WSDL does not name it).
     */
    public function changeHours($ID, $UREN): array
    {
        $entry = $this->ownEntry(self::number($ID, 'ID'));
        return $this->updateUur($entry['id'], (object)['RESOURCEID' => (string)$entry['booking_id'],
            'DATUM' => (string)$entry['datum'], 'UREN' => is_scalar($UREN) ? (string)$UREN : '']);
    }

    public function deleteUur($ID): array
    {
        $entry = $this->ownEntry(self::number($ID, 'ID'));
        $this->requireChangeable($entry);
        $this->db->prepare('DELETE FROM entry WHERE id = ?')->execute([(int)$entry['id']]);
        return ['RESULT' => 1, 'WARNING' => []];
    }

    // ---- access -------------------------------------------------------------------------------

    private function employee(int $id): array
    {
        $rows = $this->query('SELECT * FROM employee WHERE id = ?', [$id]);
        if (!$rows) {
            throw new Fault('Unknown employee', "There is no employee with id $id.");
        }
        return $rows[0];
    }

    /** The employee, when the user is that employee or his manager. */
    private function readableEmployee(int $id): array
    {
        $employee = $this->employee($id);
        if ((int)$employee['id'] !== (int)$this->user['id'] && (int)($employee['manager_id'] ?? 0) !== (int)$this->user['id']) {
            throw new Fault('Not allowed', "User {$this->user['login']} may not read the data of employee $id.");
        }
        return $employee;
    }

    private function assignedBooking(int $employeeId, int $bookingId): array
    {
        $rows = $this->query('SELECT b.* FROM booking b JOIN assignment a ON a.booking_id = b.id
                WHERE a.employee_id = ? AND b.id = ?', [$employeeId, $bookingId]);
        if (!$rows) {
            throw new Fault('Unknown project', "Booking id $bookingId is not a project employee $employeeId may write hours on.");
        }
        return $rows[0];
    }

    private function ownEntry(int $id): array
    {
        $rows = $this->query('SELECT * FROM entry WHERE id = ? AND employee_id = ?', [$id, (int)$this->user['id']]);
        if (!$rows) {
            throw new Fault('Unknown hour entry', "There is no hour entry $id of user {$this->user['login']}.");
        }
        return $rows[0];
    }

    /** An entry may change when its week is open and it is not invoiced. */
    private function requireChangeable(array $entry): void
    {
        $this->requireOpenWeek((int)$entry['employee_id'], $entry['datum']);
        if ((int)$entry['factuurnr'] !== 0) {
            throw new Fault('Entry invoiced', "Hour entry {$entry['id']} is on invoice {$entry['factuurnr']} and cannot be changed.");
        }
    }

    private function requireOpenWeek(int $employeeId, string $day): void
    {
        $week = Dates::text(Dates::monday(Dates::parse($day)));
        $status = $this->weekStatus($employeeId, $week);
        if ($status !== 'O') {
            throw new Fault('Week locked', "The week of $week is " . self::STATUS_NAMES[$status] . '; its hours cannot be changed.');
        }
    }

    // ---- week states --------------------------------------------------------------------------

    private function weekstateRow(int $employeeId, string $week): ?array
    {
        $rows = $this->query('SELECT * FROM weekstate WHERE employee_id = ? AND week_start = ?', [$employeeId, $week]);
        return $rows[0] ?? null;
    }

    private function weekStatus(int $employeeId, string $week): string
    {
        $status = $this->weekstateRow($employeeId, $week)['status'] ?? 'O';
        return isset(self::STATUS_NAMES[$status]) ? $status : 'O';
    }

    private function weekstateRecord(array $employee, string $week): stdClass
    {
        $row = $this->weekstateRow((int)$employee['id'], $week);
        return (object)[
            'MEDEWERKERID' => (int)$employee['id'],
            'DATUM' => $week,
            'PROJECTID' => 0,
            'STATUS' => $row['status'] ?? 'O',
            'OPMERKING' => $row['opmerking'] ?? '',
            'BEHEERDERID' => (int)($row['manager_id'] ?? $employee['manager_id'] ?? 0),
            'LASTMUTATION' => $row['lastmutation'] ?? '',
            'RUSER' => (int)($row['ruser'] ?? 0),
            'RTIME' => $row['rtime'] ?? '',
            'GUSER' => (int)($row['guser'] ?? 0),
            'GTIME' => $row['gtime'] ?? '',
        ];
    }

    // ---- project data -------------------------------------------------------------------------

    /** Bookings assigned to the employee, keyed by id; only those with entries in the period when $onlyWritten. */
    private function visibleBookings(int $employeeId, string $from, string $until, bool $onlyWritten): array
    {
        $sql = 'SELECT b.* FROM booking b JOIN assignment a ON a.booking_id = b.id WHERE a.employee_id = ?';
        $args = [$employeeId];
        if ($onlyWritten) {
            $sql .= ' AND EXISTS (SELECT 1 FROM entry e WHERE e.booking_id = b.id AND e.employee_id = ?
                    AND e.datum >= ? AND e.datum < ?)';
            array_push($args, $employeeId, $from, $until);
        }
        $bookings = [];
        foreach ($this->query($sql . ' ORDER BY b.id', $args) as $row) {
            $bookings[(int)$row['id']] = $row;
        }
        return $bookings;
    }

    private function bookingForProject(array $bookings, int $projectId): ?array
    {
        foreach ($bookings as $booking) {
            if ((int)$booking['project_id'] === $projectId) {
                return $booking;
            }
        }
        return null;
    }

    private static function projectRow(array $node): stdClass
    {
        return (object)[
            'ID' => (int)$node['id'],
            'PAR' => (int)($node['parent_id'] ?? 0),
            'NAAM' => $node['name'],
            'CODE' => $node['code'],
            'TYPE' => $node['type'],
            'ATTRIBS' => $node['attribs'],
            'STATUS' => $node['status'],
        ];
    }

    /**
     * The first child of a bookable project: empty TYPE, the booking id as ID, the field definitions
     * ($fieldInfos; null leaves FIELDS out) and the hour entries of the period.
     */
    private function bookingLine(array $project, array $booking, array $entries, ?array $fieldInfos, float $written,
                                 array $fields): stdClass
    {
        $line = (object)[
            'ID' => (int)$booking['id'],
            'PAR' => (int)$project['id'],
            'NAAM' => $project['name'],
            'CODE' => $booking['code'],
            'TYPE' => '',
            'ATTRIBS' => '',
            'STATUS' => $project['status'],
        ];
        if ($fieldInfos !== null) {
            $line->FIELDS = self::fieldInfos($fieldInfos);
        }
        $line->UURDATA = [];
        foreach ($entries as $entry) {
            // UREN comes last of the fixed elements: the elements after it are the field values.
            $item = new stdClass();
            $item->ID = (int)$entry['id'];
            $item->RESOURCEID = (int)$booking['id'];
            $item->DATUM = $entry['datum'];
            $item->UREN_DREMPEL = round((float)$booking['threshold'], 2);
            $item->UREN_GESCHREVEN = round($written, 2);
            $item->EENHEDEN = (int)$entry['eenheden'];
            $item->FACTUURNR = (int)$entry['factuurnr'];
            $item->UREN = round((float)$entry['uren'], 2);
            foreach ($fields as $field) {
                $item->{$field['name']} = $entry['values'][$field['name']] ?? '';
            }
            $line->UURDATA[] = $item;
        }
        return $line;
    }

    private static function fieldInfos(array $fields): array
    {
        $infos = [];
        foreach ($fields as $field) {
            $info = (object)[
                'NAAM' => $field['name'],
                'DESC' => $field['description'],
                'ABBRV' => $field['abbrev'],
                'TYPE' => $field['type'],
            ];
            if ($field['options'] !== null) {
                $info->SELECT = new stdClass();
                if ($field['options']) {
                    $info->SELECT->OPTION = array_map(
                        static fn($o) => (object)['NAME' => $o['name'], 'VALUE' => $o['value']], $field['options']);
                }
            }
            $info->VERPLICHT = (int)$field['mandatory'];
            $infos[] = $info;
        }
        return $infos;
    }

    /** Field definitions by booking id, in order; 'options' is null for a field without SELECT. */
    private function fieldsByBooking(array $bookingIds): array
    {
        if (!$bookingIds) {
            return [];
        }
        $in = implode(',', array_fill(0, count($bookingIds), '?'));
        $options = [];
        foreach ($this->query("SELECT * FROM field_option WHERE booking_id IN ($in) ORDER BY position", $bookingIds) as $o) {
            $options[$o['booking_id'] . "\0" . $o['field_name']][] = $o;
        }
        $fields = [];
        foreach ($this->query("SELECT * FROM field WHERE booking_id IN ($in) ORDER BY booking_id, position", $bookingIds) as $f) {
            $f['options'] = $f['has_select'] ? ($options[$f['booking_id'] . "\0" . $f['name']] ?? []) : null;
            $fields[(int)$f['booking_id']][] = $f;
        }
        return $fields;
    }

    /** The employee's entries dated in [from, until) on the bookings, by booking id, with their 'values'. */
    private function entriesByBooking(int $employeeId, string $from, string $until, array $bookingIds): array
    {
        $entries = [];
        $values = [];
        foreach ($this->query('SELECT v.* FROM entry_value v JOIN entry e ON e.id = v.entry_id
                WHERE e.employee_id = ? AND e.datum >= ? AND e.datum < ?', [$employeeId, $from, $until]) as $v) {
            $values[(int)$v['entry_id']][$v['field_name']] = $v['value'];
        }
        $wanted = array_flip($bookingIds);
        foreach ($this->query('SELECT * FROM entry WHERE employee_id = ? AND datum >= ? AND datum < ?
                ORDER BY datum, id', [$employeeId, $from, $until]) as $e) {
            if (isset($wanted[(int)$e['booking_id']])) {
                $e['values'] = $values[(int)$e['id']] ?? [];
                $entries[(int)$e['booking_id']][] = $e;
            }
        }
        return $entries;
    }

    // ---- writing hour entries -----------------------------------------------------------------

    /**
     * What an hour-entry RECORD asks to write, checked: a booking assigned to the user, a date in
     * an open week, the hours, and field values that fit the booking's fields.
     */
    private function checkedEntry($RECORD, int $defaultUnits): array
    {
        $record = self::hourRecord($RECORD);
        $userId = (int)$this->user['id'];
        $booking = $this->assignedBooking($userId, self::number($record['RESOURCEID'] ?? null, 'RESOURCEID'));
        $day = Dates::text(self::date($record['DATUM'] ?? null, 'DATUM'));
        $this->requireOpenWeek($userId, $day);
        $fields = $this->fieldsByBooking([(int)$booking['id']])[(int)$booking['id']] ?? [];
        return [
            'booking' => $booking,
            'day' => $day,
            'hours' => self::hours($record['UREN'] ?? null),
            'units' => self::optionalNumber($record['EENHEDEN'] ?? null, $defaultUnits),
            'fields' => $fields,
            'values' => self::checkedValues($fields, $record['values']),
        ];
    }

    /**
     * The children of an hour-entry RECORD: the fixed elements by name and, under 'values', the
     * field values in their order.
     */
    private static function hourRecord($record): array
    {
        $children = self::recordChildren($record);
        $result = ['values' => []];
        foreach ($children as $name => $value) {
            if (in_array($name, self::ENTRY_ELEMENTS, true)) {
                $result[$name] = $value;
            } else {
                $result['values'][$name] = $value;
            }
        }
        return $result;
    }

    /** The text children of a RECORD, in document order; anything else is refused. */
    private static function recordChildren($record): array
    {
        if (!$record instanceof stdClass) {
            throw new Fault('Malformed RECORD', 'RECORD must hold one element per value.');
        }
        $children = [];
        foreach (get_object_vars($record) as $name => $value) {
            if ($value === null) {
                $value = '';
            }
            if (!is_scalar($value)) {
                throw new Fault('Malformed RECORD', "The RECORD element $name must hold a single text, once.");
            }
            $children[(string)$name] = (string)$value;
        }
        return $children;
    }

    private static function recordText($record, string $name): string
    {
        return self::recordChildren($record)[$name] ?? '';
    }

    /** Checks the sent field values against the project's fields; returns them by name. */
    private static function checkedValues(array $fields, array $values): array
    {
        $byName = [];
        foreach ($fields as $field) {
            $byName[$field['name']] = $field;
        }
        foreach ($values as $name => $value) {
            $field = $byName[$name] ?? null;
            if ($field === null) {
                throw new Fault('Unknown field', "The project has no field named $name.");
            }
            $problem = FieldType::check($field['type'], $value, $field['options']);
            if ($problem !== null) {
                throw new Fault('Invalid field value', "Field {$field['description']} ($name): $problem");
            }
        }
        return $values;
    }

    private function storeValues(int $entryId, array $values): void
    {
        $delete = $this->db->prepare('DELETE FROM entry_value WHERE entry_id = ? AND field_name = ?');
        $insert = $this->db->prepare('INSERT INTO entry_value (entry_id, field_name, value) VALUES (?, ?, ?)');
        foreach ($values as $name => $value) {
            $delete->execute([$entryId, $name]);
            if ($value !== '') {
                $insert->execute([$entryId, $name, $value]);
            }
        }
    }

    /** Warnings after writing entry $entryId as $new (see checkedEntry). */
    private function writeWarnings(int $employeeId, array $new, int $entryId): array
    {
        ['day' => $day, 'booking' => $booking, 'fields' => $fields] = $new;
        $warnings = [];
        $dayTotal = $this->sumHours('employee_id = ? AND datum = ?', [$employeeId, $day]);
        if ($dayTotal > self::MAX_DAY_HOURS) {
            $warnings[] = self::dayWarning($day, $dayTotal);
        }
        $threshold = (float)$booking['threshold'];
        if ($threshold > 0) {
            $total = $this->sumHours('booking_id = ?', [(int)$booking['id']]);
            if ($total > $threshold) {
                $name = $this->query('SELECT name FROM node WHERE id = ?', [(int)$booking['project_id']])[0]['name'] ?? '';
                $warnings[] = sprintf("Project '%s' has %s hours written, more than its threshold of %s hours.",
                    $name, self::decimal($total), self::decimal($threshold));
            }
        }
        $stored = [];
        foreach ($this->query('SELECT field_name, value FROM entry_value WHERE entry_id = ?', [$entryId]) as $v) {
            $stored[$v['field_name']] = $v['value'];
        }
        foreach ($fields as $field) {
            if ($field['mandatory'] && ($stored[$field['name']] ?? '') === '') {
                $warnings[] = "Field '{$field['description']}' is mandatory.";
            }
        }
        return $warnings;
    }

    private static function dayWarning(string $day, float $total): string
    {
        return sprintf('The hours of %s add up to %s, more than 24 hours.', $day, self::decimal($total));
    }

    private function sumHours(string $where, array $args): float
    {
        return (float)($this->query("SELECT COALESCE(SUM(uren), 0) AS total FROM entry WHERE $where", $args)[0]['total']);
    }

    // ---- parameters ---------------------------------------------------------------------------

    private static function text($value): string
    {
        return is_scalar($value) ? (string)$value : '';
    }

    private static function number($value, string $name): int
    {
        if (is_int($value)) {
            return $value;
        }
        if (is_string($value) && preg_match('/^\s*-?\d+\s*$/', $value)) {
            return (int)$value;
        }
        throw new Fault('Invalid parameter', "$name must be a whole number.");
    }

    private static function optionalNumber($value, int $default): int
    {
        return ($value === null || $value === '') ? $default : self::number($value, 'EENHEDEN');
    }

    private static function flag($value): bool
    {
        return $value !== null && $value !== '' && (int)$value !== 0;
    }

    private static function date($value, string $name): DateTimeImmutable
    {
        $day = is_string($value) ? Dates::parse(trim($value)) : null;
        if ($day === null) {
            throw new Fault('Invalid date', "$name must be a date written YYYY-MM-DD.");
        }
        return $day;
    }

    /** [first day, day after the last] of the period DATUM + DAGEN days, as texts. */
    private static function period($datum, $dagen): array
    {
        $from = self::date($datum, 'DATUM');
        $days = self::number($dagen, 'DAGEN');
        if ($days < 1 || $days > 366) {
            throw new Fault('Invalid parameter', 'DAGEN must lie between 1 and 366.');
        }
        return [Dates::text($from), Dates::text(Dates::addDays($from, $days))];
    }

    private static function hours($value): float
    {
        $text = is_scalar($value) ? trim((string)$value) : '';
        if (!is_numeric($text)) {
            throw new Fault('Invalid hours', 'UREN must be a number.');
        }
        $hours = round((float)$text, 2);
        if ($hours <= 0 || $hours > self::MAX_DAY_HOURS) {
            throw new Fault('Invalid hours', 'An hour entry holds more than 0 and at most 24 hours.');
        }
        return $hours;
    }

    private static function decimal(float $value): string
    {
        return number_format($value, 2, '.', '');
    }

    private function query(string $sql, array $args = []): array
    {
        $statement = $this->db->prepare($sql);
        $statement->execute($args);
        return $statement->fetchAll(PDO::FETCH_ASSOC);
    }
}
