<?php
// The service script, for web servers that run PHP files directly (needs HL_DEMO_DB).

declare(strict_types=1);

require dirname(__DIR__) . '/src/autoload.php';

Horalux\Demo\Endpoint::run(Horalux\Demo\Config::fromEnvironment());
