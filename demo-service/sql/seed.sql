-- Seed data of the demo service. Dates are relative to the seeding day T:
--   day_from_today(n)   T + n days
--   day_of_week(w, k)   the Monday of the week w weeks from T's week, plus k days (k = 0 .. 6)
-- Passwords are set by the seeding tool (each demo account's password equals its login).

INSERT INTO employee (id, login, name, password_hash, manager_id) VALUES
    (3, 'manager', 'Marieke Manager', '', NULL),
    (1, 'demo',    'Demo Gebruiker',  '', 3),
    (2, 'jan',     'Jan Jansen',      '', 3);

INSERT INTO node (id, parent_id, position, name, code, type, attribs, status) VALUES
    (100,  NULL, 1, 'Horalux Intern',          'INT',        'K', '', 'A'),
    (110,  100,  1, 'Algemeen',                'INT-ALG',    'P', '', 'A'),
    (120,  100,  2, 'Verlof',                  'INT-VRL',    'P', '', 'A'),
    (200,  NULL, 2, 'Acme Corporation',        'ACME',       'K', '', 'A'),
    (210,  200,  1, 'Website relaunch',        'ACME-WEB',   'P', '', 'A'),
    (211,  210,  1, 'Ontwerp',                 'ACME-WEB-ONT', 'P', '', 'A'),
    (212,  210,  2, 'Ontwikkeling',            'ACME-WEB-DEV', 'P', '', 'A'),
    (213,  212,  1, 'Backend',                 'ACME-WEB-BE',  'P', '', 'A'),
    (214,  212,  2, 'Frontend',                'ACME-WEB-FE',  'P', '', 'A'),
    (220,  200,  2, 'Support',                 'ACME-SUP',   'P', '', 'A'),
    (300,  NULL, 3, 'Bakkerij De Vries',       'BDV',        'K', '', 'A'),
    (310,  300,  1, 'Kassasysteem',            'BDV-KAS',    'P', '', 'A'),
    (311,  310,  1, 'Fase 2',                  'BDV-KAS-F2', 'P', '', 'A'),
    (400,  NULL, 4, 'Gemeente Noordwijk',      'GN',         'K', '', 'A'),
    (410,  400,  1, 'Archief digitalisering',  'GN-ARCH',    'P', '', 'A');

INSERT INTO booking (id, project_id, code, threshold) VALUES
    (5001, 110, 'INT-ALG',     0),
    (5002, 120, 'INT-VRL',     0),
    (5003, 211, 'ACME-WEB-ONT', 0),
    (5004, 213, 'ACME-WEB-BE', 0),
    (5005, 214, 'ACME-WEB-FE', 0),
    (5006, 220, 'ACME-SUP',    40),
    (5007, 310, 'BDV-KAS',     0),
    (5008, 311, 'BDV-KAS-F2',  0),
    (5009, 410, 'GN-ARCH',     0);

INSERT INTO assignment (employee_id, booking_id) VALUES
    (1, 5001), (1, 5002), (1, 5003), (1, 5004), (1, 5005), (1, 5006), (1, 5007), (1, 5008),
    (2, 5001), (2, 5002), (2, 5004), (2, 5006), (2, 5009),
    (3, 5001), (3, 5002), (3, 5009);

-- Field kinds: free text with a length (varchar(n)) and without (text), int(n), float(n,m),
-- a choice with options, a choice whose SELECT has no OPTION, the remark OPMERKING.
INSERT INTO field (booking_id, position, name, description, abbrev, type, mandatory, has_select) VALUES
    (5001, 1, 'OPMERKING',  'Opmerking',    '',     'text',        0, 0),
    (5003, 1, 'REFERENTIE', 'Referentie',   'Ref',  'varchar(20)', 0, 0),
    (5003, 2, 'OPMERKING',  'Opmerking',    '',     'text',        0, 0),
    (5004, 1, 'KM',         'Kilometers',   'Km',   'int(4)',      0, 0),
    (5004, 2, 'KOSTEN',     'Onkosten',     'Kst',  'float(5,2)',  0, 0),
    (5004, 3, 'ACTIVITEIT', 'Activiteit',   'Act',  'int(2)',      1, 1),
    (5004, 4, 'OPMERKING',  'Opmerking',    '',     'text',        0, 0),
    (5005, 1, 'NOTITIE',    'Notitie',      '',     'text',        0, 0),
    (5005, 2, 'LOCATIE',    'Locatie',      'Loc',  'varchar(30)', 0, 1),
    (5005, 3, 'OPMERKING',  'Opmerking',    '',     'text',        0, 0),
    (5006, 1, 'TICKET',     'Ticketnummer', 'Tkt',  'varchar(12)', 1, 0),
    (5006, 2, 'OPMERKING',  'Opmerking',    '',     'text',        0, 0),
    (5007, 1, 'FASE',       'Fase',         '',     'varchar(10)', 0, 1),
    (5009, 1, 'DOSSIER',    'Dossiernummer', 'Dos', 'int(6)',      0, 0);

INSERT INTO field_option (booking_id, field_name, position, name, value) VALUES
    (5004, 'ACTIVITEIT', 1, 'Analyse',       '1'),
    (5004, 'ACTIVITEIT', 2, 'Bouw',          '2'),
    (5004, 'ACTIVITEIT', 3, 'Test',          '3'),
    (5007, 'FASE',       1, 'Voorbereiding', 'VB'),
    (5007, 'FASE',       2, 'Installatie',   'INST'),
    (5007, 'FASE',       3, 'Nazorg',        'NZ');

-- Hour entries. demo (1): today, the days before, and weeks -1 to -4; jan (2); manager (3).
INSERT INTO entry (id, employee_id, booking_id, datum, uren, eenheden, factuurnr) VALUES
    (9001, 1, 5004, day_from_today(0),  3.5,  0, 0),
    (9002, 1, 5004, day_from_today(0),  2,    0, 0),
    (9003, 1, 5001, day_from_today(0),  1.5,  0, 0),
    (9004, 1, 5006, day_from_today(-1), 4,    0, 0),
    (9005, 1, 5005, day_from_today(-1), 2.25, 0, 0),
    (9006, 1, 5003, day_from_today(-2), 6,    0, 0),
    (9007, 1, 5007, day_from_today(-3), 5,    0, 0),
    (9010, 1, 5001, day_of_week(-1, 0), 8,    0, 0),
    (9011, 1, 5006, day_of_week(-1, 2), 4,    0, 0),
    (9012, 1, 5004, day_of_week(-2, 0), 8,    0, 2026001),
    (9013, 1, 5003, day_of_week(-2, 1), 7.5,  0, 2026002),
    (9014, 1, 5003, day_of_week(-3, 1), 7.5,  0, 0),
    (9015, 1, 5002, day_of_week(-4, 2), 8,    0, 0),
    (9016, 1, 5001, day_of_week(-4, 2), 9,    0, 0),
    (9017, 1, 5003, day_of_week(-4, 2), 8,    0, 0),
    (9020, 2, 5004, day_from_today(0),  4,    0, 0),
    (9021, 2, 5006, day_of_week(-1, 0), 6,    0, 0),
    (9022, 2, 5006, day_of_week(-1, 1), 6,    0, 0),
    (9023, 2, 5006, day_of_week(-1, 2), 6,    0, 0),
    (9024, 2, 5006, day_of_week(-1, 3), 6,    0, 0),
    (9025, 2, 5006, day_of_week(-1, 4), 6,    0, 0),
    (9030, 3, 5001, day_from_today(0),  2,    0, 0);

INSERT INTO entry_value (entry_id, field_name, value) VALUES
    (9001, 'KM', '12'), (9001, 'KOSTEN', '4.50'), (9001, 'ACTIVITEIT', '2'),
    (9001, 'OPMERKING', 'Review van de API
en de tests'),
    (9002, 'ACTIVITEIT', '3'),
    (9003, 'OPMERKING', 'Teamoverleg'),
    (9004, 'TICKET', 'SUP-1042'), (9004, 'OPMERKING', 'Storing kassa-koppeling'),
    (9005, 'NOTITIE', 'Formulieren  met  dubbele  spaties'),
    (9006, 'REFERENTIE', 'Mockups v2'),
    (9007, 'FASE', 'INST'),
    (9011, 'TICKET', 'SUP-0999'),
    (9012, 'ACTIVITEIT', '1'),
    (9013, 'REFERENTIE', 'Huisstijl'),
    (9014, 'REFERENTIE', 'Schetsen'),
    (9020, 'ACTIVITEIT', '1'),
    (9021, 'TICKET', 'SUP-1001'), (9022, 'TICKET', 'SUP-1002'), (9023, 'TICKET', 'SUP-1003'),
    (9024, 'TICKET', 'SUP-1004'), (9025, 'TICKET', 'SUP-1005');

INSERT INTO weekstate (employee_id, week_start, status, opmerking, manager_id, lastmutation,
                       ruser, rtime, guser, gtime) VALUES
    (1, day_of_week(-1, 0), 'R', '', 3, day_of_week(0, 0) || ' 09:00:00',
        1, day_of_week(0, 0) || ' 09:00:00', 0, ''),
    (1, day_of_week(-2, 0), 'G', 'Akkoord', 3, day_of_week(-1, 1) || ' 10:15:00',
        1, day_of_week(-1, 0) || ' 08:30:00', 3, day_of_week(-1, 1) || ' 10:15:00'),
    (1, day_of_week(-3, 0), 'W', 'Reistijd ontbreekt, graag aanvullen', 3, day_of_week(-2, 2) || ' 14:00:00',
        1, day_of_week(-2, 0) || ' 08:45:00', 3, day_of_week(-2, 2) || ' 14:00:00'),
    (2, day_of_week(-1, 0), 'R', 'Week compleet', 3, day_of_week(0, 0) || ' 08:10:00',
        2, day_of_week(0, 0) || ' 08:10:00', 0, '');
