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

    /**
     * How long credentials that passed the bcrypt check are taken without another one: a client
     * signs in and then makes its calls within minutes, each with the same Basic credentials.
     */
    public const SIGN_IN_SECONDS = 600;

    /** The account with this login and password, or null. */
    public static function authenticate(PDO $db, string $login, string $password): ?array
    {
        $statement = $db->prepare('SELECT * FROM employee WHERE login = ?');
        $statement->execute([$login]);
        $user = $statement->fetch(PDO::FETCH_ASSOC) ?: null;
        // Only credentials that passed the full check are remembered, so a wrong password or an
        // unknown user always costs one bcrypt check.
        $signIn = self::signInKey($db, $login, $password);
        if ($user === null || !self::signedIn($db, $signIn, (int)$user['id'])) {
            if (!self::matches($user, $login, $password)) {
                return null;
            }
            self::rememberSignIn($db, $signIn, (int)$user['id']);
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

    /**
     * The sign-in's name in the cache: a keyed hash of both credentials with the service's own
     * secret, so the table holds neither and cannot be used to test guesses without the secret.
     */
    private static function signInKey(PDO $db, string $login, string $password): string
    {
        return hash_hmac('sha256', $login . "\0" . $password, Database::secret($db, 'sign-in'));
    }

    private static function signInTable(PDO $db): void
    {
        $db->exec('CREATE TABLE IF NOT EXISTS sign_in (key TEXT PRIMARY KEY, employee_id INTEGER NOT NULL, expires INTEGER NOT NULL)');
    }

    /** True when these credentials passed the check for this account less than a while ago. */
    private static function signedIn(PDO $db, string $key, int $employeeId): bool
    {
        self::signInTable($db);
        $statement = $db->prepare('SELECT employee_id FROM sign_in WHERE key = ? AND expires > ?');
        $statement->execute([$key, time()]);
        $found = $statement->fetchColumn();
        return $found !== false && (int)$found === $employeeId;
    }

    private static function rememberSignIn(PDO $db, string $key, int $employeeId): void
    {
        self::signInTable($db);
        $now = time();
        $db->prepare('DELETE FROM sign_in WHERE expires <= ?')->execute([$now]);
        $db->prepare('INSERT OR REPLACE INTO sign_in (key, employee_id, expires) VALUES (?, ?, ?)')
            ->execute([$key, $employeeId, $now + self::SIGN_IN_SECONDS]);
    }

    private static function isPlain(string $text): bool
    {
        return preg_match('/[\x00-\x1f\x7f]/', $text) !== 1;
    }
}
