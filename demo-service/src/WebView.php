<?php
// The HTML of the web pages (see WebPages): plain server-rendered pages without scripts. Every
// text that comes from the database or the request is escaped here, in e().
// Each page function returns ['status' => HTTP status, 'html' => the document].

declare(strict_types=1);

namespace Horalux\Demo;

use DateTimeImmutable;
use stdClass;

final class WebView
{
    private const STATE_NAMES = ['O' => 'open', 'R' => 'submitted', 'G' => 'approved', 'W' => 'rejected'];
    private const STYLE = <<<'CSS'
        body { font-family: "DejaVu Sans", Verdana, sans-serif; font-size: 14px; margin: 0; color: #222; background: #fff; }
        header { background: #ff9933; color: #fff; padding: 10px 24px; display: flex; gap: 24px; align-items: baseline; }
        header .brand { font-weight: bold; font-size: 18px; }
        header nav a { color: #fff; margin-right: 16px; }
        header .who { margin-left: auto; }
        main { padding: 8px 24px 24px; max-width: 1100px; }
        h1 { font-size: 22px; margin: 16px 0 8px; }
        h2 { font-size: 16px; margin: 0 0 6px; }
        a { color: #b35900; }
        table { border-collapse: collapse; margin: 12px 0; }
        th, td { border: 1px solid #ddd; padding: 5px 9px; text-align: left; vertical-align: top; }
        thead th { background: #f9f9f9; }
        td.hours, th.hours { text-align: right; min-width: 54px; }
        tfoot td { font-weight: bold; background: #f9f9f9; }
        .weeks a { margin-right: 18px; }
        .state { border-left: 6px solid #999; background: #f9f9f9; padding: 8px 14px; margin: 12px 0; }
        .state dl { display: grid; grid-template-columns: max-content auto; gap: 3px 14px; margin: 0; }
        .state dt { color: #808080; }
        .state dd { margin: 0; }
        .state-R { border-color: #ff9933; } .state-G { border-color: #3a9d3a; } .state-W { border-color: #cc3333; }
        .badge { display: inline-block; padding: 1px 8px; border-radius: 9px; background: #e6e6e6; font-size: 12px; }
        .badge.state-R { background: #ffe0c2; } .badge.state-G { background: #d4f0d4; } .badge.state-W { background: #f6d0d0; }
        .notice, .problem { padding: 8px 14px; margin: 12px 0; border-radius: 3px; }
        .notice { background: #d4f0d4; } .problem { background: #f6d0d0; }
        form.decide { display: flex; gap: 6px; align-items: center; margin: 0; }
        form.decide input[type=text] { width: 110px; }
        table.overviews td { white-space: nowrap; }
        table.overviews td.remark { white-space: normal; min-width: 160px; }
        .hint { color: #808080; }
        table.entries td { vertical-align: middle; }
        form.entry, form.add { display: flex; gap: 6px; align-items: center; margin: 0; }
        form.entry input[name=uren], form.add input[name=uren] { width: 56px; text-align: right; }
        CSS;

    // ---- pages --------------------------------------------------------------------------------

    public static function start(array $user, bool $isManager, int $now): array
    {
        $body = '<h1>Welcome, ' . self::e($user['name']) . '</h1>'
            . '<p>You are signed in as <strong>' . self::e($user['name']) . '</strong> (' . self::e($user['login']) . ').</p>'
            . '<ul>'
            . '<li><a href="' . self::e(self::weekLink($now)) . '">Your hours of this week</a></li>'
            . '<li>' . ($isManager ? '<a href="main.php?path=' . WebPages::OVERVIEWS_PAGE . '">Week overviews</a>'
                . ' of the employees you manage' : 'Week overviews: <span class="hint">for managers only</span>') . '</li>'
            . '</ul>';
        return self::page(200, 'Horalux', $body, $user, $isManager);
    }

    /**
     * @param list<array{path:string,days:array<string,float>}> $rows
     * @param stdClass $state the Weekstate record of getWeekstatus
     * @param ?array $ownWeek the employee's own week: 'entries' (id, path, day, hours, invoiced),
     *     'editing' (null in a week that is not open, else the form 'token' and the 'projects' he
     *     may add hours on: id, path), and the 'notice' or 'problem' of a change
     */
    public static function week(array $user, bool $isManager, array $employee, string $monday, array $rows,
                                stdClass $state, array $employees, int $mondayMoment, ?array $ownWeek = null): array
    {
        $first = Dates::parse($monday);
        $days = [];
        for ($i = 0; $i < 7; ++$i) {
            $days[] = Dates::addDays($first, $i);
        }
        $own = (int)$employee['id'] === (int)$user['id'];
        $extra = $own ? [] : ['medewerkerid' => (int)$employee['id']];
        $previous = $first->modify('-7 days');
        $next = $first->modify('+7 days');

        $body = '<h1>Week ' . self::weekNumber($first) . ' &middot; ' . self::e(self::span($first, $days[6])) . '</h1>'
            . '<p>' . ($own ? 'Your hours' : 'Hours of <strong>' . self::e($employee['name']) . '</strong>') . '</p>'
            . '<nav class="weeks">'
            . '<a href="' . self::e(self::weekLink($mondayMoment - 7 * 86400 + 43200, $extra)) . '">&larr; Week ' . self::weekNumber($previous) . '</a>'
            . '<a href="' . self::e(self::weekLink(time(), $extra)) . '">This week</a>'
            . '<a href="' . self::e(self::weekLink($mondayMoment + 7 * 86400 + 43200, $extra)) . '">Week ' . self::weekNumber($next) . ' &rarr;</a>'
            . ($own ? '' : '<a href="main.php?path=' . WebPages::OVERVIEWS_PAGE . '">Week overviews</a>')
            . '</nav>';
        if ($ownWeek !== null && $ownWeek['notice'] !== '') {
            $body .= '<p class="notice" role="status">' . self::e($ownWeek['notice']) . '</p>';
        }
        if ($ownWeek !== null && $ownWeek['problem'] !== '') {
            $body .= '<p class="problem" role="alert">' . self::e($ownWeek['problem']) . '</p>';
        }
        $body .= self::stateBox($state, $employees);

        if (!$rows) {
            $body .= '<p class="hint">No hours written in this week.</p>';
        } else {
            $body .= '<table class="hours-table"><thead><tr><th>Project</th>';
            foreach ($days as $day) {
                $body .= '<th class="hours">' . $day->format('D') . '<br>' . $day->format('j M') . '</th>';
            }
            $body .= '<th class="hours">Total</th></tr></thead><tbody>';
            $totals = array_fill(0, 7, 0.0);
            foreach ($rows as $row) {
                $body .= '<tr><td>' . self::e($row['path']) . '</td>';
                $sum = 0.0;
                foreach ($days as $i => $day) {
                    $hours = $row['days'][Dates::text($day)] ?? 0.0;
                    $totals[$i] += $hours;
                    $sum += $hours;
                    $body .= '<td class="hours">' . ($hours > 0 ? self::hours($hours) : '') . '</td>';
                }
                $body .= '<td class="hours"><strong>' . self::hours($sum) . '</strong></td></tr>';
            }
            $body .= '</tbody><tfoot><tr><td>Total</td>';
            foreach ($totals as $total) {
                $body .= '<td class="hours">' . ($total > 0 ? self::hours($total) : '') . '</td>';
            }
            $body .= '<td class="hours">' . self::hours(array_sum($totals)) . '</td></tr></tfoot></table>';
        }
        if ($ownWeek !== null) {
            $body .= self::hoursForms($ownWeek, $days, self::weekLink($mondayMoment + 43200));
        }
        return self::page(200, 'Week ' . self::weekNumber($first) . ' - ' . $employee['name'], $body, $user, $isManager);
    }

    /**
     * The employee's entries of his own week, each with a form to change its hours or delete it,
     * and a form to add an entry, while the week is open; the entries alone otherwise.
     *
     * @param list<DateTimeImmutable> $days the week's days
     */
    private static function hoursForms(array $hours, array $days, string $action): string
    {
        $editing = $hours['editing'];
        $token = $editing !== null ? '<input type="hidden" name="token" value="' . self::e($editing['token']) . '">' : '';
        $open = '<form method="post" action="' . self::e($action) . '" class=';
        $html = '<section class="your-entries"><h2>Your entries</h2>';
        if ($hours['entries']) {
            $html .= '<table class="entries"><thead><tr><th>Day</th><th>Project</th><th class="hours">Hours</th>'
                . ($editing !== null ? '<th>Change</th>' : '') . '</tr></thead><tbody>';
            foreach ($hours['entries'] as $entry) {
                $day = Dates::parse($entry['day']);
                $html .= '<tr data-entry="' . (int)$entry['id'] . '"><td>' . self::e($day ? $day->format('D j M') : $entry['day'])
                    . '</td><td>' . self::e($entry['path']) . '</td><td class="hours">' . self::hours($entry['hours']) . '</td>';
                if ($editing !== null) {
                    $html .= '<td>' . ($entry['invoiced'] ? '<span class="hint">invoiced</span>' : $open . '"entry">' . $token
                        . '<input type="hidden" name="id" value="' . (int)$entry['id'] . '">'
                        . '<input type="text" name="uren" value="' . self::hours($entry['hours']) . '" inputmode="decimal"'
                        . ' aria-label="Hours of entry ' . (int)$entry['id'] . '">'
                        . '<button type="submit" name="actie" value="change">Change</button>'
                        . '<button type="submit" name="actie" value="delete">Delete</button></form>') . '</td>';
                }
                $html .= '</tr>';
            }
            $html .= '</tbody></table>';
        } else {
            $html .= '<p class="hint">No entries in this week.</p>';
        }
        if ($editing === null) {
            return $html . '<p class="hint">This week is not open: its hours cannot be changed.</p></section>';
        }
        if ($editing['projects']) {
            $html .= '<h2>Add hours</h2>' . $open . '"add">' . $token
                . '<select name="project" aria-label="Project">';
            foreach ($editing['projects'] as $project) {
                $html .= '<option value="' . (int)$project['id'] . '">' . self::e($project['path']) . '</option>';
            }
            $html .= '</select><select name="datum" aria-label="Day">';
            foreach ($days as $day) {
                $html .= '<option value="' . Dates::text($day) . '">' . $day->format('D j M') . '</option>';
            }
            $html .= '</select><input type="text" name="uren" value="" inputmode="decimal" placeholder="Hours"'
                . ' aria-label="Hours"><button type="submit" name="actie" value="add">Add</button></form>';
        }
        return $html . '<p class="hint">More than 0 and at most 24 hours an entry; to take hours away, delete the entry.</p></section>';
    }

    /**
     * @param list<stdClass> $weeks EmployeeWeekstate records of getMedewerkersWeekstatussen
     * @param array<string,int> $moments week date => seconds of its Monday, for the week links
     */
    public static function overviews(array $user, array $weeks, array $moments, string $token, string $notice,
                                     string $problem, int $status): array
    {
        $body = '<h1>Week overviews</h1>'
            . '<p>The weeks of the employees you manage. Approve a submitted week, or send it back with a remark that says why.</p>';
        if ($notice !== '') {
            $body .= '<p class="notice" role="status">' . self::e($notice) . '</p>';
        }
        if ($problem !== '') {
            $body .= '<p class="problem" role="alert">' . self::e($problem) . '</p>';
        }
        if (!$weeks) {
            $body .= '<p class="hint">None of your employees has submitted a week yet.</p>';
        } else {
            $body .= '<table class="overviews"><thead><tr><th>Employee</th><th>Week</th><th>State</th>'
                . '<th>Last change</th><th>Remark</th><th>Decision</th></tr></thead><tbody>';
            foreach ($weeks as $week) {
                $day = Dates::parse((string)$week->DATUM);
                $link = self::weekLink(($moments[$week->DATUM] ?? 0) + 43200, ['medewerkerid' => (int)$week->MEDEWERKERID]);
                $body .= '<tr data-employee="' . (int)$week->MEDEWERKERID . '" data-week="' . self::e($week->DATUM) . '">'
                    . '<td>' . self::e($week->NAAM) . '</td>'
                    . '<td><a href="' . self::e($link) . '">Week ' . ($day ? self::weekNumber($day) . ', ' . self::e($day->format('j M Y'))
                        : self::e($week->DATUM)) . '</a></td>'
                    . '<td>' . self::badge((string)$week->STATUS) . '</td>'
                    . '<td>' . self::e($week->LASTMUTATION) . '</td>'
                    . '<td class="remark">' . self::e($week->OPMERKING) . '</td>'
                    . '<td>' . ($week->STATUS === 'R' ? self::decisionForm($week, $token) : '') . '</td></tr>';
            }
            $body .= '</tbody></table>';
        }
        return self::page($status, 'Week overviews', $body, $user, true);
    }

    /**
     * A page that says what went wrong, with $links (text => address) and, unless the user is not
     * signed in, a link to the start page.
     */
    public static function error(int $status, string $title, string $message, array $links = [], ?array $user = null,
                                 bool $isManager = false): array
    {
        $body = '<h1>' . self::e($title) . '</h1><p class="problem" role="alert">' . self::e($message) . '</p>';
        if ($status !== 401) {
            $links['Start page'] = 'main.php';
        }
        if ($links) {
            $body .= '<ul>';
            foreach ($links as $text => $href) {
                $body .= '<li><a href="' . self::e($href) . '">' . self::e($text) . '</a></li>';
            }
            $body .= '</ul>';
        }
        return self::page($status, $title, $body, $user, $isManager);
    }

    // ---- parts --------------------------------------------------------------------------------

    private static function page(int $status, string $title, string $body, ?array $user, bool $isManager): array
    {
        $nav = '';
        $who = '';
        if ($user !== null) {
            $nav = '<nav><a href="main.php">Start</a><a href="' . self::e(self::weekLink(time())) . '">My week</a>'
                . ($isManager ? '<a href="main.php?path=' . WebPages::OVERVIEWS_PAGE . '">Week overviews</a>' : '') . '</nav>';
            $who = '<span class="who">Signed in as ' . self::e($user['name']) . ' (' . self::e($user['login']) . ')</span>';
        }
        $html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
            . '<meta name="viewport" content="width=device-width, initial-scale=1">'
            . '<title>' . self::e($title) . '</title><style>' . self::STYLE . '</style></head><body>'
            . '<header><span class="brand">Horalux</span>' . $nav . $who . '</header>'
            . '<main>' . $body . "</main></body></html>\n";
        return ['status' => $status, 'html' => $html];
    }

    private static function stateBox(stdClass $state, array $employees): string
    {
        $status = isset(self::STATE_NAMES[$state->STATUS]) ? $state->STATUS : 'O';
        $rows = [];
        if ($state->OPMERKING !== '') {
            $rows['Remark'] = self::e($state->OPMERKING);
        }
        if ($state->LASTMUTATION !== '') {
            $rows['Last change'] = self::e($state->LASTMUTATION);
        }
        if ((int)$state->RUSER !== 0) {
            $rows['Submitted'] = self::e(self::by($state->RUSER, $state->RTIME, $employees));
        }
        if ((int)$state->GUSER !== 0 && ($status === 'G' || $status === 'W')) {
            $rows[$status === 'G' ? 'Approved' : 'Rejected'] = self::e(self::by($state->GUSER, $state->GTIME, $employees));
        }
        $list = '';
        foreach ($rows as $label => $value) {
            $list .= "<dt>$label</dt><dd>$value</dd>";
        }
        return '<section class="state state-' . $status . '" data-state="' . $status . '"><h2>State: '
            . self::STATE_NAMES[$status] . '</h2>'
            . ($status === 'O' ? '<p>Not submitted: the hours of this week can still be changed.</p>' : '')
            . ($list !== '' ? "<dl>$list</dl>" : '') . '</section>';
    }

    private static function decisionForm(stdClass $week, string $token): string
    {
        return '<form class="decide" method="post" action="main.php?path=' . WebPages::OVERVIEWS_PAGE . '">'
            . '<input type="hidden" name="token" value="' . self::e($token) . '">'
            . '<input type="hidden" name="medewerkerid" value="' . (int)$week->MEDEWERKERID . '">'
            . '<input type="hidden" name="week" value="' . self::e($week->DATUM) . '">'
            . '<input type="text" name="opmerking" maxlength="' . FieldType::MAX_TEXT . '" placeholder="Remark" aria-label="Remark">'
            . '<button type="submit" name="actie" value="approve">Approve</button>'
            . '<button type="submit" name="actie" value="send-back">Send back</button>'
            . '</form>';
    }

    private static function badge(string $status): string
    {
        $known = isset(self::STATE_NAMES[$status]) ? $status : 'O';
        return '<span class="badge state-' . $known . '">' . self::STATE_NAMES[$known] . '</span>';
    }

    private static function by($userId, $time, array $employees): string
    {
        $name = $employees[(int)$userId]['name'] ?? 'user ' . (int)$userId;
        return $time !== '' ? "$time by $name" : "by $name";
    }

    /** The week page's address for a moment in the week (seconds since 1970). */
    private static function weekLink(int $moment, array $extra = []): string
    {
        return 'main.php?' . http_build_query(['path' => WebPages::WEEK_PAGE, 'nieuwetijd' => $moment] + $extra);
    }

    private static function weekNumber(DateTimeImmutable $day): string
    {
        return (string)(int)$day->format('W');
    }

    /** "7 – 13 December 2026", "30 November – 6 December 2026", "29 December 2025 – 4 January 2026". */
    private static function span(DateTimeImmutable $from, DateTimeImmutable $to): string
    {
        $start = $from->format('Y') !== $to->format('Y') ? $from->format('j F Y')
            : ($from->format('n') !== $to->format('n') ? $from->format('j F') : $from->format('j'));
        return $start . " \u{2013} " . $to->format('j F Y');
    }

    private static function hours(float $hours): string
    {
        return rtrim(rtrim(number_format($hours, 2, '.', ''), '0'), '.');
    }

    private static function e(mixed $text): string
    {
        return htmlspecialchars((string)$text, ENT_QUOTES | ENT_SUBSTITUTE | ENT_HTML5, 'UTF-8');
    }
}
