#pragma once
// Whether the desktop session announces its bus. GIO finds the session bus through
// DBUS_SESSION_BUS_ADDRESS or the user's bus socket ($XDG_RUNTIME_DIR/bus); without either it
// runs dbus-launch, which outside a desktop session finds no bus (or starts one that no desktop
// service is on) and costs a process start each time. The program asks here first.
bool sessionBusAnnounced();
