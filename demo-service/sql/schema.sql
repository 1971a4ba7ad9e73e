-- Database of the demo hours-registration service.
PRAGMA foreign_keys = ON;

CREATE TABLE employee (
    id            INTEGER PRIMARY KEY,
    login         TEXT NOT NULL UNIQUE,
    name          TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    manager_id    INTEGER REFERENCES employee(id)
);

-- Customers (type 'K') and projects (type 'P') form one tree.
CREATE TABLE node (
    id        INTEGER PRIMARY KEY,
    parent_id INTEGER REFERENCES node(id),
    position  INTEGER NOT NULL,
    name      TEXT NOT NULL,
    code      TEXT NOT NULL DEFAULT '',
    type      TEXT NOT NULL,
    attribs   TEXT NOT NULL DEFAULT '',
    status    TEXT NOT NULL DEFAULT ''
);

-- A booking line makes its project bookable; hour entries are written against its id.
CREATE TABLE booking (
    id         INTEGER PRIMARY KEY,
    project_id INTEGER NOT NULL UNIQUE REFERENCES node(id),
    code       TEXT NOT NULL DEFAULT '',
    threshold  REAL NOT NULL DEFAULT 0   -- hours; 0 means no threshold
);

CREATE TABLE assignment (
    employee_id INTEGER NOT NULL REFERENCES employee(id),
    booking_id  INTEGER NOT NULL REFERENCES booking(id),
    PRIMARY KEY (employee_id, booking_id)
);

-- Custom fields of a booking line. has_select = 1 makes it a choice (its options may be none).
CREATE TABLE field (
    booking_id  INTEGER NOT NULL REFERENCES booking(id),
    position    INTEGER NOT NULL,
    name        TEXT NOT NULL,
    description TEXT NOT NULL,
    abbrev      TEXT NOT NULL DEFAULT '',
    type        TEXT NOT NULL,
    mandatory   INTEGER NOT NULL DEFAULT 0,
    has_select  INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (booking_id, name)
);

CREATE TABLE field_option (
    booking_id INTEGER NOT NULL,
    field_name TEXT NOT NULL,
    position   INTEGER NOT NULL,
    name       TEXT NOT NULL,
    value      TEXT NOT NULL,
    FOREIGN KEY (booking_id, field_name) REFERENCES field(booking_id, name)
);

CREATE TABLE entry (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    employee_id INTEGER NOT NULL REFERENCES employee(id),
    booking_id  INTEGER NOT NULL REFERENCES booking(id),
    datum       TEXT NOT NULL,               -- YYYY-MM-DD
    uren        REAL NOT NULL,
    eenheden    INTEGER NOT NULL DEFAULT 0,
    factuurnr   INTEGER NOT NULL DEFAULT 0    -- non-zero: invoiced
);
CREATE INDEX entry_by_employee_date ON entry(employee_id, datum);

CREATE TABLE entry_value (
    entry_id   INTEGER NOT NULL REFERENCES entry(id) ON DELETE CASCADE,
    field_name TEXT NOT NULL,
    value      TEXT NOT NULL,
    PRIMARY KEY (entry_id, field_name)
);

-- One row per employee and week (week_start is its Monday). No row means the week is open.
CREATE TABLE weekstate (
    employee_id  INTEGER NOT NULL REFERENCES employee(id),
    week_start   TEXT NOT NULL,
    status       TEXT NOT NULL,              -- O open, R submitted, G approved, W disapproved
    opmerking    TEXT NOT NULL DEFAULT '',
    manager_id   INTEGER NOT NULL DEFAULT 0,
    lastmutation TEXT NOT NULL DEFAULT '',
    ruser        INTEGER NOT NULL DEFAULT 0,
    rtime        TEXT NOT NULL DEFAULT '',
    guser        INTEGER NOT NULL DEFAULT 0,
    gtime        TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (employee_id, week_start)
);
