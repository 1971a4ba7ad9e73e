<?php
// Opening and creating the SQLite database of the demo service.

declare(strict_types=1);

namespace Horalux\Demo;

use DateTimeImmutable;
use DateTimeZone;
use PDO;
use RuntimeException;

final class Database
{
    public static function open(string $file): PDO
    {
        if (!is_file($file)) {
            throw new RuntimeException("database file $file does not exist");
        }
        $pdo = new PDO('sqlite:' . $file, null, null, [
            PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION,
            PDO::ATTR_DEFAULT_FETCH_MODE => PDO::FETCH_ASSOC,
        ]);
        $pdo->exec('PRAGMA foreign_keys = ON');
        $pdo->exec('PRAGMA busy_timeout = 5000');
        return $pdo;
    }

    /**
     * A random secret of the service, named $name, made on first use and kept in the database
     * (also in databases made before the secret table existed).
     */
    public static function secret(PDO $pdo, string $name): string
    {
        $pdo->exec('CREATE TABLE IF NOT EXISTS secret (name TEXT PRIMARY KEY, value TEXT NOT NULL)');
        $pdo->prepare('INSERT OR IGNORE INTO secret (name, value) VALUES (?, ?)')->execute([$name, bin2hex(random_bytes(32))]);
        $statement = $pdo->prepare('SELECT value FROM secret WHERE name = ?');
        $statement->execute([$name]);
        return (string)$statement->fetchColumn();
    }

    /**
     * Creates a new database in $file (which must not exist yet or be empty) with the schema and
     * the seed data, dated relative to $today (YYYY-MM-DD).
     */
    public static function create(string $file, string $today): void
    {
        if (is_file($file) && filesize($file) > 0) {
            throw new RuntimeException("$file exists already; refusing to overwrite it");
        }
        $day = DateTimeImmutable::createFromFormat('!Y-m-d', $today, new DateTimeZone('UTC'));
        if ($day === false || $day->format('Y-m-d') !== $today) {
            throw new RuntimeException("not a date (YYYY-MM-DD): $today");
        }
        $monday = Dates::monday($day);

        $pdo = new PDO('sqlite:' . $file, null, null, [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION]);
        $pdo->sqliteCreateFunction('day_from_today', static function ($n) use ($day): string {
            return $day->modify(sprintf('%+d days', (int)$n))->format('Y-m-d');
        }, 1);
        $pdo->sqliteCreateFunction('day_of_week', static function ($w, $k) use ($monday): string {
            return $monday->modify(sprintf('%+d days', 7 * (int)$w + (int)$k))->format('Y-m-d');
        }, 2);

        $dir = dirname(__DIR__) . '/sql';
        $pdo->beginTransaction();
        $pdo->exec((string)file_get_contents("$dir/schema.sql"));
        $pdo->exec((string)file_get_contents("$dir/seed.sql"));
        // The demo accounts' passwords equal their logins; only their hashes are stored.
        $update = $pdo->prepare('UPDATE employee SET password_hash = ? WHERE id = ?');
        foreach ($pdo->query('SELECT id, login FROM employee')->fetchAll(PDO::FETCH_ASSOC) as $row) {
            $update->execute([password_hash($row['login'], PASSWORD_DEFAULT), $row['id']]);
        }
        $pdo->commit();
    }
}
