// A relay on a free loopback port between the program and the demo service, which can lose or hold
// the answer of one kind of call: it reads the request's SOAP action from its headers, passes the
// request on, and then, for a call it was told to lose, reads the service's whole answer (the
// service has applied the call) and closes the program's connection without a byte; for a call it
// was told to hold, keeps the answer until released (or until the program is gone). While down,
// its port refuses connections, as the port of a stopped service does.

import net from 'node:net';

/** The relay in front of the service on port target() (asked for each connection). */
export async function startRelay(target) {
    const rules = []; // { action, what: 'cut' | 'hold', met: resolve }
    const held = [];
    const actions = [];
    const sockets = new Set();
    let server = null;

    const relayOne = (client) => {
        sockets.add(client);
        client.on('close', () => sockets.delete(client));
        let head = Buffer.alloc(0);
        const onData = (data) => {
            head = Buffer.concat([head, data]);
            const end = head.indexOf('\r\n\r\n');
            if (end < 0) {
                return;
            }
            client.off('data', onData);
            client.pause();
            const soapAction = /^SOAPAction:\s*"?[^#"]*#?([^"\r]*)"?\s*$/im.exec(head.subarray(0, end).toString('latin1'));
            const action = soapAction ? soapAction[1] : '';
            actions.push(action);
            const at = rules.findIndex((rule) => rule.action === action);
            const rule = at < 0 ? null : rules.splice(at, 1)[0];
            const upstream = net.connect(target(), '127.0.0.1');
            sockets.add(upstream);
            upstream.on('close', () => sockets.delete(upstream));
            upstream.on('error', () => client.destroy());
            client.on('error', () => upstream.destroy());
            upstream.on('connect', () => {
                upstream.write(head);
                client.pipe(upstream);
                client.resume();
                if (!rule) {
                    upstream.pipe(client);
                    return;
                }
                const answer = [];
                upstream.on('data', (data) => answer.push(data));
                upstream.on('end', () => {
                    if (rule.what === 'cut') {
                        client.destroy();
                        rule.met();
                        return;
                    }
                    held.push({ client, answer: Buffer.concat(answer) });
                    rule.met();
                });
            });
        };
        client.on('data', onData);
        client.on('error', () => {});
    };

    const listen = (port) => new Promise((resolve, reject) => {
        server = net.createServer(relayOne);
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => resolve(server.address().port));
    });
    const port = await listen(0);

    return {
        port,
        base: `http://127.0.0.1:${port}/`,
        /** The SOAP actions of every call relayed so far. */
        actions,
        /**
         * The answer of the next call of `action` (insertUur, updateUur, deleteUur, ...) is lost
         * ('cut') or held ('hold'); the promise settles once the service has answered it.
         */
        next(action, what) {
            return new Promise((resolve) => rules.push({ action, what, met: resolve }));
        },
        /** Gives the held answers to whoever still waits for them. */
        release() {
            for (const { client, answer } of held.splice(0)) {
                if (!client.destroyed) {
                    client.end(answer);
                }
            }
        },
        /** Whether the port accepts connections. */
        listening: () => server.listening,
        /** Down: the port refuses; up: it listens again. */
        down() {
            server.close(); // stops listening at once; connections under way go on
        },
        async up() {
            await listen(port);
        },
        stop() {
            server.close();
            for (const socket of sockets) {
                socket.destroy();
            }
        },
    };
}
