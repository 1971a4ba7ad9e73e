<?php
// The customer/project tree, read once per call.

declare(strict_types=1);

namespace Horalux\Demo;

final class ProjectTree
{
    /** @var array<int, array> */
    private array $byId = [];
    /** @var array<int, list<array>> children by parent id; 0 holds the top level */
    private array $children = [];

    /** @param list<array> $nodes rows of the node table, in their display order */
    public function __construct(array $nodes)
    {
        foreach ($nodes as $node) {
            $this->byId[(int)$node['id']] = $node;
            $this->children[(int)($node['parent_id'] ?? 0)][] = $node;
        }
    }

    /** @return list<array> */
    public function children(int $parentId): array
    {
        return $this->children[$parentId] ?? [];
    }

    /** The nodes from the top level down to $id itself. */
    public function path(int $id): array
    {
        $path = [];
        for ($node = $this->byId[$id] ?? null; $node !== null && count($path) < 64;
             $node = $this->byId[(int)($node['parent_id'] ?? 0)] ?? null) {
            array_unshift($path, $node);
        }
        return $path;
    }
}
