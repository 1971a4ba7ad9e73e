<?php
// The accounts of the demo service: the one check of HTTP Basic credentials that the web service
// and the web pages share.

declare(strict_types=1);

namespace Horalux\Demo;

use PDO;

final class Accounts
{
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
        $user = $statement->fetch(PDO::FETCH_ASSOC);
        if (!$user || !password_verify($password, $user['password_hash'])) {
            return null;
        }
        $user['id'] = (int)$user['id'];
        return $user;
    }
}
