<?php
// Creates a seeded demo database: php create-db.php FILE [--today YYYY-MM-DD]

declare(strict_types=1);

require dirname(__DIR__) . '/src/autoload.php';

$args = array_slice($argv, 1);
$file = null;
$today = date('Y-m-d');
$big = 0;
while ($args) {
    $arg = array_shift($args);
    if ($arg === '--today' && $args) {
        $today = array_shift($args);
    } elseif ($arg === '--big-account' && $args) {
        $big = (int)array_shift($args);
    } elseif ($file === null && $arg !== '' && $arg[0] !== '-') {
        $file = $arg;
    } else {
        fwrite(STDERR, "usage: php create-db.php FILE [--today YYYY-MM-DD] [--big-account N]\n");
        exit(2);
    }
}
if ($file === null) {
    fwrite(STDERR, "usage: php create-db.php FILE [--today YYYY-MM-DD] [--big-account N]\n");
    exit(2);
}
try {
    Horalux\Demo\Database::create($file, $today);
    if ($big > 0) {
        Horalux\Demo\BigAccount::add($file, $big, $today);
    }
} catch (Throwable $e) {
    fwrite(STDERR, 'create-db: ' . $e->getMessage() . "\n");
    exit(1);
}
