<?php
// The accounts of the demo service: the one check of HTTP Basic credentials that the web service
// and the web pages share.

declare(strict_types=1);

namespace Horalux\Demo;

use PDO;

final class Accounts
{
    /**
     * A bcrypt hash (cost 10, as PASSWORD_DEFAULT makes them) of a random text nobody knows. An
     * unknown login is checked against it, so that a wrong login takes as long as a wrong password
     * and logins cannot be told apart by time.
     */
    private const UNKNOWN_LOGIN_HASH = '$2y$10$MNBGRwnxD.xZtupYZBwjHeuYYG3/q86eBrAcFgnwccsMWzwlYUqT2';

    /** The account of the request's Basic credentials, or null when they are missing or wrong. */
    public static function fromRequest(PDO $db): ?array
    {
        $credentials = Http::basicCredentials();
        return $credentials === null ? null : self::authenticate($db, $credentials[0], $credentials[1]);
    }

    /** The account with this login and password, or null. */
    public static function authenticate(PDO $db, string $login, string $password): ?array
    {
        $statement = $db->prepare('SELECT * FROM employee WHERE login = ?');
        $statement->execute([$login]);
        $user = $statement->fetch(PDO::FETCH_ASSOC) ?: null;
        if (!self::matches($user, $login, $password)) {
            return null;
        }
        $user['id'] = (int)$user['id'];
        return $user;
    }

    /**
     * True when the login and password belong to the account (null: no account of that login).
     * Texts with NUL or other control bytes are refused: bcrypt ends a password at its first NUL,
     * so "demo\0anything" would pass for "demo".
     */
    public static function matches(?array $account, string $login, string $password): bool
    {
        $plain = self::isPlain($login) && self::isPlain($password);
        $hash = $account === null ? self::UNKNOWN_LOGIN_HASH : (string)$account['password_hash'];
        $verified = password_verify($password, $hash);
        return $plain && $account !== null && $verified;
    }

    private static function isPlain(string $text): bool
    {
        return preg_match('/[\x00-\x1f\x7f]/', $text) !== 1;
    }
}
