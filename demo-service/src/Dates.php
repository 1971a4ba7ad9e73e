<?php
// Dates as the service exchanges them: YYYY-MM-DD, weeks from Monday.

declare(strict_types=1);

namespace Horalux\Demo;

use DateTimeImmutable;
use DateTimeZone;

final class Dates
{
    /** The day named by $text, or null when it is not a valid YYYY-MM-DD date. */
    public static function parse(string $text): ?DateTimeImmutable
    {
        if (!preg_match('/^\d{4}-\d{2}-\d{2}$/', $text)) {
            return null;
        }
        $day = DateTimeImmutable::createFromFormat('!Y-m-d', $text, new DateTimeZone('UTC'));
        return ($day !== false && $day->format('Y-m-d') === $text) ? $day : null;
    }

    public static function monday(DateTimeImmutable $day): DateTimeImmutable
    {
        $weekday = (int)$day->format('N'); // 1 = Monday
        return $day->modify(sprintf('-%d days', $weekday - 1));
    }

    public static function addDays(DateTimeImmutable $day, int $days): DateTimeImmutable
    {
        return $day->modify(sprintf('%+d days', $days));
    }

    public static function text(DateTimeImmutable $day): string
    {
        return $day->format('Y-m-d');
    }

    /** The current local time as the service writes mutation times. */
    public static function now(): string
    {
        return date('Y-m-d H:i:s');
    }
}
