<?php
// Checking a user name and password against an account, the same way for the HTTP Basic
// credentials of every call and for the login operation.

declare(strict_types=1);

namespace Horalux\Demo;

final class Credentials
{
    /**
     * A bcrypt hash (cost 10, as PASSWORD_DEFAULT makes them) of a random text nobody knows. An
     * unknown user name is checked against it, so that a wrong name takes as long as a wrong
     * password and names cannot be told apart by time.
     */
    private const UNKNOWN_USER_HASH = '$2y$10$MNBGRwnxD.xZtupYZBwjHeuYYG3/q86eBrAcFgnwccsMWzwlYUqT2';

    /**
     * True when the password belongs to the account (null: no account of that name). Texts with
     * NUL or other control bytes are refused: bcrypt ends a password at its first NUL, so
     * "demo\0anything" would pass for "demo".
     */
    public static function match(?array $account, string $userName, string $password): bool
    {
        $plain = self::isPlain($userName) && self::isPlain($password);
        $hash = $account === null ? self::UNKNOWN_USER_HASH : (string)$account['password_hash'];
        $verified = password_verify($password, $hash);
        return $plain && $account !== null && $verified;
    }

    private static function isPlain(string $text): bool
    {
        return preg_match('/[\x00-\x1f\x7f]/', $text) !== 1;
    }
}
