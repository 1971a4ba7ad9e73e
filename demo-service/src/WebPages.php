<?php
// The web application's pages of the demo service, server-rendered: the start page, an employee's
// week (where he also changes, adds and deletes his own hours of an open week) and the managers'
// week overviews, signed in with HTTP Basic like the web service. Reading and changing go through
// HourService, so a page shows and changes exactly what the SOAP operations give and change, with
// the same checks.

declare(strict_types=1);

namespace Horalux\Demo;

use DateTimeImmutable;
use DateTimeZone;
use ErrorException;
use PDO;
use Throwable;

final class WebPages
{
    public const WEEK_PAGE = 'urenregistratie';
    public const OVERVIEWS_PAGE = 'urenmanagement/weekoverzichten';

    /** Query parameters each page knows; any other one is refused. */
    private const QUERY_PARAMETERS = [
        '' => ['path'],
        self::WEEK_PAGE => ['path', 'nieuwetijd', 'medewerkerid'],
        self::OVERVIEWS_PAGE => ['path'],
    ];
    /** Form fields of the overviews' approve and send-back form. */
    private const FORM_FIELDS = ['token', 'medewerkerid', 'week', 'actie', 'opmerking'];
    private const ACTIONS = ['approve' => 'G', 'send-back' => 'W'];
    /** Form fields of the week page's hour forms: change or delete an entry, add one. */
    private const HOURS_FIELDS = ['token', 'actie', 'id', 'uren', 'project', 'datum'];
    private const HOURS_ACTIONS = ['change', 'delete', 'add'];
    /** Latest moment a week link may name: the end of the year 9999. */
    private const MAX_SECONDS = 253402300799;

    private function __construct(private PDO $db, private array $user)
    {
    }

    public static function run(Config $config): void
    {
        ini_set('display_errors', '0');
        // Nothing of PHP's own may reach a page: every warning or notice ends the request with
        // the error page and goes to the log.
        set_error_handler(static function (int $severity, string $message, string $file, int $line): bool {
            throw new ErrorException($message, 0, $severity, $file, $line);
        });
        try {
            self::handle($config);
        } catch (Throwable $error) {
            error_log('demo-service: page failed: ' . $error);
            self::send(WebView::error(500, 'The page failed', 'The demo service could not make this page; its log tells why.'));
        } finally {
            restore_error_handler();
        }
    }

    private static function handle(Config $config): void
    {
        $method = strtoupper((string)($_SERVER['REQUEST_METHOD'] ?? 'GET'));
        $page = $_GET['path'] ?? '';
        if (!is_string($page)) {
            self::send(WebView::error(400, 'Unknown parameter', 'The parameter "path" must be given once.'));
            return;
        }
        if (!isset(self::QUERY_PARAMETERS[$page])) {
            self::send(WebView::error(404, 'Unknown page', "This web application has no page \"$page\"."));
            return;
        }
        $allowed = $page === '' ? ['GET', 'HEAD'] : ['GET', 'HEAD', 'POST'];
        if (!in_array($method, $allowed, true)) {
            self::send(WebView::error(405, 'Method not allowed', "This page does not take $method requests."),
                ['Allow: ' . implode(', ', $allowed)]);
            return;
        }
        $problem = self::unknownParameters($_GET, self::QUERY_PARAMETERS[$page], 'parameter');
        if ($problem !== null) {
            self::send(WebView::error(400, 'Unknown parameter', $problem));
            return;
        }
        try {
            $db = Database::open($config->database);
        } catch (Throwable $error) {
            error_log('demo-service: ' . $error->getMessage());
            self::send(WebView::error(500, 'No database', 'The demo service has no usable database.'));
            return;
        }
        $user = Accounts::fromRequest($db);
        if ($user === null) {
            self::send(WebView::error(401, 'Sign in', 'Sign in with your account of the hours service to see these pages.'),
                ['WWW-Authenticate: Basic realm="Horalux demo service"']);
            return;
        }
        $pages = new self($db, $user);
        if ($page === self::WEEK_PAGE) {
            self::send($method === 'POST' ? $pages->changeHours() : $pages->weekPage());
        } elseif ($page === self::OVERVIEWS_PAGE) {
            self::send($method === 'POST' ? $pages->changeWeek() : $pages->overviewsPage());
        } else {
            self::send($pages->startPage());
        }
    }

    // ---- pages --------------------------------------------------------------------------------

    private function startPage(): array
    {
        return WebView::start($this->user, $this->isManager(), time());
    }

    private function weekPage(string $notice = '', string $problem = '', int $status = 200): array
    {
        $employeeId = (int)$this->user['id'];
        if (isset($_GET['medewerkerid'])) {
            $employeeId = self::wholeNumber($_GET['medewerkerid']);
            if ($employeeId === null) {
                return $this->error(400, 'Invalid parameter', 'The parameter "medewerkerid" must be an employee id (a whole number).');
            }
        }
        $moment = time();
        if (isset($_GET['nieuwetijd'])) {
            $moment = self::wholeNumber($_GET['nieuwetijd']);
            if ($moment === null || $moment > self::MAX_SECONDS) {
                return $this->error(400, 'Invalid parameter',
                    'The parameter "nieuwetijd" must be a moment in the week, in seconds since 1970 (a whole number).');
            }
        }
        // The week of that moment in the server's local time, as the program counts its weeks.
        $local = (new DateTimeImmutable('@' . $moment))->setTimezone(new DateTimeZone(date_default_timezone_get()));
        $monday = Dates::text(Dates::monday(Dates::parse($local->format('Y-m-d'))));

        $service = $this->service();
        $own = $employeeId === (int)$this->user['id'];
        try {
            $state = $service->getWeekstatus($employeeId, $monday, 0);
            $data = $service->getUrenschrijvenProjectdata($employeeId, $monday, 7, 1, 1);
            // His own open week: the hours can be changed, and added on any of his projects.
            $editing = null;
            if ($own && $state->STATUS === 'O') {
                $all = $service->getUrenschrijvenProjectdata($employeeId, $monday, 7, 0, 1);
                $editing = ['token' => $this->token(), 'projects' => self::bookings($all['DATA'])];
            }
        } catch (Fault $fault) {
            return $this->refusal($fault, $own ? '' : 'Only the employee himself and his manager may see his weeks.');
        }
        $employee = $this->employees()[$employeeId];
        $bookings = self::bookings($data['DATA']);
        $page = WebView::week($this->user, $this->isManager(), $employee, $monday, self::weekRows($bookings),
            $state, $this->employees(), self::mondayMoment($monday),
            $own ? ['entries' => self::entries($bookings), 'editing' => $editing, 'notice' => $notice,
                'problem' => $problem] : null);
        $page['status'] = $status;
        return $page;
    }

    /**
     * The week page's hour forms: the signed-in employee changes or deletes one of his entries, or
     * adds one, through the same operations (and so the same checks) as the program: his own
     * entries and projects only, open weeks only, more than 0 and at most 24 hours. The page of
     * the week asked for comes back with what was done or why nothing was.
     */
    private function changeHours(): array
    {
        $own = (int)$this->user['id'];
        if (isset($_GET['medewerkerid']) && self::wholeNumber($_GET['medewerkerid']) !== $own) {
            return $this->error(403, 'Not allowed', 'Hours are changed only by the employee himself, in his own week.');
        }
        // The page that answers must come, or nothing is changed: its week is checked first.
        $moment = isset($_GET['nieuwetijd']) ? self::wholeNumber($_GET['nieuwetijd']) : 0;
        if ($moment === null || $moment > self::MAX_SECONDS) {
            return $this->weekPage();
        }
        $expired = $this->expiredForm('your week', ['Your week' => 'main.php?path=' . self::WEEK_PAGE]);
        if ($expired !== null) {
            return $expired;
        }
        $problem = self::unknownParameters($_POST, self::HOURS_FIELDS, 'form field');
        if ($problem !== null) {
            return $this->weekPage('', "$problem Nothing was changed.", 400);
        }
        $action = $_POST['actie'] ?? null;
        $id = self::wholeNumber($_POST['id'] ?? null);
        $project = self::wholeNumber($_POST['project'] ?? null);
        $day = is_string($_POST['datum'] ?? null) ? Dates::parse($_POST['datum']) : null;
        // Hours as people type them: a decimal comma is a point.
        $hours = str_replace(',', '.', trim((string)($_POST['uren'] ?? '')));
        if (!is_string($action) || !in_array($action, self::HOURS_ACTIONS, true)
            || ($action !== 'add' && $id === null) || ($action === 'add' && ($project === null || $day === null))) {
            return $this->weekPage('', 'The form was incomplete; nothing was changed.', 400);
        }
        $service = $this->service();
        $shown = is_numeric($hours) ? rtrim(rtrim(number_format(round((float)$hours, 2), 2, '.', ''), '0'), '.') : $hours;
        try {
            if ($action === 'change') {
                $warnings = $service->changeHours($id, $hours)['WARNING'];
                $done = "Entry $id now holds $shown hours.";
            } elseif ($action === 'delete') {
                $service->deleteUur($id);
                $warnings = [];
                $done = "Entry $id is deleted.";
            } else {
                $added = $service->insertUur((object)['RESOURCEID' => (string)$project, 'DATUM' => Dates::text($day),
                    'UREN' => $hours]);
                $warnings = $added['WARNING'];
                $done = 'Entry ' . $added['ID'] . ' of ' . Dates::text($day) . " holds $shown hours.";
            }
        } catch (Fault $fault) {
            if ($this->db->inTransaction()) {
                $this->db->rollBack();
            }
            return $this->weekPage('', "$fault->faultString: $fault->detail Nothing was changed.", self::statusOf($fault));
        }
        return $this->weekPage(trim($done . ' ' . implode(' ', $warnings)));
    }

    private function overviewsPage(string $notice = '', string $problem = '', int $status = 200): array
    {
        if (!$this->isManager()) {
            return $this->error(403, 'Not allowed', 'The week overviews are for managers: you manage no employees.');
        }
        $weeks = $this->service()->getMedewerkersWeekstatussen((int)$this->user['id']);
        $moments = [];
        foreach ($weeks as $week) {
            $moments[$week->DATUM] = self::mondayMoment($week->DATUM);
        }
        return WebView::overviews($this->user, $weeks, $moments, $this->token(), $notice, $problem, $status);
    }

    /** The overviews' form: approve a submitted week or send it back, with a remark. */
    private function changeWeek(): array
    {
        if (!$this->isManager()) {
            return $this->overviewsPage();
        }
        $expired = $this->expiredForm('the week overviews', ['Week overviews' => 'main.php?path=' . self::OVERVIEWS_PAGE]);
        if ($expired !== null) {
            return $expired;
        }
        $problem = self::unknownParameters($_POST, self::FORM_FIELDS, 'form field');
        if ($problem !== null) {
            return $this->overviewsPage('', $problem, 400);
        }
        $employeeId = self::wholeNumber($_POST['medewerkerid'] ?? null);
        $week = is_string($_POST['week'] ?? null) ? Dates::parse($_POST['week']) : null;
        $action = $_POST['actie'] ?? null;
        $remark = $_POST['opmerking'] ?? '';
        if ($employeeId === null || $week === null || !is_string($action) || !isset(self::ACTIONS[$action])
            || !is_string($remark)) {
            return $this->overviewsPage('', 'The form was incomplete; nothing was changed.', 400);
        }
        if (!preg_match('//u', $remark)) {
            return $this->overviewsPage('', 'The remark is no valid UTF-8 text; nothing was changed.', 400);
        }
        // One line: the program keeps remarks line by line.
        $remark = trim((string)preg_replace('/[\x00-\x1F\x7F]+/', ' ', $remark));
        $status = self::ACTIONS[$action];
        if ($status === 'W' && $remark === '') {
            return $this->overviewsPage('', 'Say in the remark why the week is sent back; nothing was changed.', 400);
        }
        $name = $this->employees()[$employeeId]['name'] ?? "employee $employeeId";
        $day = Dates::text(Dates::monday($week));
        try {
            $this->service()->setWeekstatus($employeeId, $day, 0, $status, (object)['OPMERKING' => $remark]);
        } catch (Fault $fault) {
            return $this->overviewsPage('', "$fault->faultString: $fault->detail Nothing was changed.",
                self::statusOf($fault));
        }
        $done = $status === 'G' ? 'approved' : 'sent back';
        return $this->overviewsPage("The week of $day of $name is $done.");
    }

    // ---- helpers ------------------------------------------------------------------------------

    private function service(): HourService
    {
        return new HourService($this->db, $this->user);
    }

    private function isManager(): bool
    {
        $statement = $this->db->prepare('SELECT 1 FROM employee WHERE manager_id = ? LIMIT 1');
        $statement->execute([(int)$this->user['id']]);
        return $statement->fetchColumn() !== false;
    }

    /** Every employee by id (id, login, name), for names in the pages. */
    private function employees(): array
    {
        $list = [];
        foreach ($this->db->query('SELECT id, login, name FROM employee ORDER BY id')->fetchAll(PDO::FETCH_ASSOC) as $row) {
            $row['id'] = (int)$row['id'];
            $list[$row['id']] = $row;
        }
        return $list;
    }

    /**
     * The form token of the signed-in account: a keyed hash of the account (its password hash
     * included), so that a form made for one account, or before a password change, is refused.
     */
    private function token(): string
    {
        return hash_hmac('sha256', implode("\0", ['week-form', $this->user['id'], $this->user['login'],
            $this->user['password_hash']]), Database::secret($this->db, 'form-token'));
    }

    /** The refusal of a posted form without the account's token (null when it has it). */
    private function expiredForm(string $page, array $link): ?array
    {
        $token = $_POST['token'] ?? null;
        if (is_string($token) && hash_equals($this->token(), $token)) {
            return null;
        }
        return $this->error(403, 'Form expired',
            "This form was not made for your account (or has expired); nothing was changed. Open $page again and repeat.", $link);
    }

    /** null when every name of $given is in $known, else the text of the error. */
    private static function unknownParameters(array $given, array $known, string $kind): ?string
    {
        $unknown = array_diff(array_map('strval', array_keys($given)), $known);
        if ($unknown) {
            return "Unknown $kind" . (count($unknown) > 1 ? 's' : '') . ': "' . implode('", "', $unknown)
                . '". This page knows ' . ($known ? '"' . implode('", "', $known) . '"' : 'none') . '.';
        }
        foreach ($given as $name => $value) {
            if (!is_string($value)) {
                return "The $kind \"$name\" must be given once, as plain text.";
            }
        }
        return null;
    }

    private static function wholeNumber(mixed $value): ?int
    {
        return is_string($value) && preg_match('/^\d{1,12}$/', $value) ? (int)$value : null;
    }

    /** Seconds since 1970 of a Monday's start in the server's local time (the week links' form). */
    private static function mondayMoment(string $monday): int
    {
        return (new DateTimeImmutable($monday . ' 00:00:00', new DateTimeZone(date_default_timezone_get())))->getTimestamp();
    }

    /** The HTTP status of a refusal of the service. */
    private static function statusOf(Fault $fault): int
    {
        return match ($fault->faultString) {
            'Not allowed' => 403,
            'Unknown employee', 'Unknown hour entry' => 404,
            'Week not submitted', 'Week locked' => 409,
            default => 400,
        };
    }

    private function refusal(Fault $fault, string $explanation): array
    {
        return $this->error(self::statusOf($fault), $fault->faultString, trim($fault->detail . ' ' . $explanation));
    }

    /** An error page for the signed-in user. */
    private function error(int $status, string $title, string $message, array $links = []): array
    {
        return WebView::error($status, $title, $message, $links, $this->user, $this->isManager());
    }

    /**
     * The bookable projects of a project tree with their entries, in tree order:
     * [['id' => booking id, 'path' => "Customer / Project", 'entries' => [UURDATA item, ...]], ...].
     */
    private static function bookings(array $nodes, array $path = []): array
    {
        $rows = [];
        foreach ($nodes as $node) {
            $children = $node->DATA ?? [];
            $here = [...$path, (string)$node->NAAM];
            foreach ($children as $child) {
                if ((string)$child->TYPE === '') { // the project's booking line
                    $rows[] = ['id' => (int)$child->ID, 'path' => implode(' / ', $here), 'entries' => $child->UURDATA ?? []];
                }
            }
            $rows = [...$rows, ...self::bookings(array_filter($children, static fn($c) => (string)$c->TYPE !== ''), $here)];
        }
        return $rows;
    }

    /** Hours per project and day: [['path' => ..., 'days' => [YYYY-MM-DD => hours]], ...]. */
    private static function weekRows(array $bookings): array
    {
        $rows = [];
        foreach ($bookings as $booking) {
            $days = [];
            foreach ($booking['entries'] as $entry) {
                $days[$entry->DATUM] = ($days[$entry->DATUM] ?? 0.0) + (float)$entry->UREN;
            }
            $rows[] = ['path' => $booking['path'], 'days' => $days];
        }
        return $rows;
    }

    /** Every entry of the bookings, by day and project: [['id', 'path', 'day', 'hours', 'invoiced'], ...]. */
    private static function entries(array $bookings): array
    {
        $list = [];
        foreach ($bookings as $booking) {
            foreach ($booking['entries'] as $entry) {
                $list[] = ['id' => (int)$entry->ID, 'path' => $booking['path'], 'day' => (string)$entry->DATUM,
                    'hours' => (float)$entry->UREN, 'invoiced' => (int)$entry->FACTUURNR !== 0];
            }
        }
        usort($list, static fn($a, $b) => [$a['day'], $a['id']] <=> [$b['day'], $b['id']]);
        return $list;
    }

    private static function send(array $page, array $headers = []): void
    {
        Http::send($page['status'], 'text/html; charset=utf-8', $page['html'], [...$headers,
            "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'",
            'X-Frame-Options: DENY',
            'X-Content-Type-Options: nosniff',
            'Referrer-Policy: no-referrer',
            'Cache-Control: no-store',
        ]);
    }
}
