// The demo service (scripts/demo-service) on a free loopback port, for the tests in node.

import { spawn } from 'node:child_process';
import net from 'node:net';
import path from 'node:path';

export const SOURCE = process.env.HL_SOURCE_DIR;

export function freePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

/**
 * scripts/demo-service on a free port with a fresh database, seeded for options.today
 * ("YYYY-MM-DD"; the real date when not given), or with the database file options.db (seeded
 * when new, kept afterwards), on options.port when given (a service started again where it was);
 * stop() ends it.
 */
export async function startService(options = {}) {
    const port = options.port ?? await freePort();
    const args = ['--port', String(port)];
    if (options.today) {
        args.push('--today', options.today);
    }
    if (options.db) {
        args.push('--db', options.db);
    }
    const child = spawn(path.join(SOURCE, 'scripts', 'demo-service'), args,
        { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
    let log = '';
    const ended = new Promise((resolve) => child.once('exit', resolve));
    await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`demo service did not start:\n${log}`)), 60000);
        child.stderr.on('data', (data) => {
            log += data;
            if (log.includes('listening on')) {
                clearTimeout(timer);
                resolve();
            }
        });
        child.once('exit', () => {
            clearTimeout(timer);
            reject(new Error(`demo service ended at start:\n${log}`));
        });
    });
    return {
        base: `http://127.0.0.1:${port}/`,
        async stop() {
            try {
                process.kill(-child.pid, 'SIGTERM');
            } catch { /* already gone */ }
            await ended;
        },
    };
}
