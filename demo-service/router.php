<?php
// Router of PHP's built-in server for the demo service (see scripts/demo-service).

declare(strict_types=1);

require __DIR__ . '/src/autoload.php';

Horalux\Demo\Router::route(Horalux\Demo\Config::fromEnvironment());
