<?php
// Checks a field value against the field's TYPE: int(n), float(n,m), a text with a length
// (varchar(n) and the like) or without, and against its options when it is a choice.

declare(strict_types=1);

namespace Horalux\Demo;

final class FieldType
{
    public const MAX_TEXT = 3000;

    /**
     * @param ?list<array{value:string}> $options null for a field without SELECT
     * @return ?string what is wrong with the value, or null when it is fine
     */
    public static function check(string $type, string $value, ?array $options): ?string
    {
        if ($value === '') {
            return null;
        }
        if ($options) {
            foreach ($options as $option) {
                if ($option['value'] === $value) {
                    return null;
                }
            }
            return "'$value' is not one of its options.";
        }
        if (!preg_match('/^\s*([A-Za-z_]\w*)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$/', $type, $m)) {
            return self::lengthProblem($value, self::MAX_TEXT);
        }
        $base = strtolower($m[1]);
        $length = isset($m[2]) && $m[2] !== '' ? (int)$m[2] : null;
        $decimals = isset($m[3]) && $m[3] !== '' ? (int)$m[3] : null;
        if ($base === 'int') {
            $digits = $length === null ? '*' : '{1,' . $length . '}';
            return preg_match('/^\d' . $digits . '$/', $value) ? null
                : 'a whole number' . ($length === null ? '' : " of at most $length digits") . ' is expected.';
        }
        if ($base === 'float') {
            if ($length === null) {
                return preg_match('/^\d*(\.\d*)?$/', $value) && $value !== '.' ? null : 'a number is expected.';
            }
            $pattern = $decimals === null ? '/^\d{0,' . $length . '}$/'
                : '/^\d{0,' . $length . '}(\.\d{0,' . $decimals . '})?$/';
            return preg_match($pattern, $value) && $value !== '.' ? null
                : "a number of at most $length digits" . ($decimals === null ? '' : " and $decimals decimals") . ' is expected.';
        }
        return self::lengthProblem($value, $length ?? self::MAX_TEXT);
    }

    private static function lengthProblem(string $value, int $max): ?string
    {
        // Characters when the value is UTF-8, else bytes.
        $length = preg_match('//u', $value) ? preg_match_all('/./su', $value) : strlen($value);
        return $length <= $max ? null : "at most $max characters are allowed.";
    }
}
