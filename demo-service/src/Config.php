<?php
// Settings of a running demo service, from the environment (set by scripts/demo-service).

declare(strict_types=1);

namespace Horalux\Demo;

final class Config
{
    public function __construct(
        public readonly string $database,
        public readonly bool $withSearch,
        public readonly string $redirectTo
    ) {
    }

    public static function fromEnvironment(): self
    {
        return new self(
            (string)getenv('HL_DEMO_DB'),
            getenv('HL_DEMO_NO_SEARCH') !== '1',
            rtrim((string)getenv('HL_DEMO_REDIRECT_TO'), '/')
        );
    }
}
