// Holds a file open the way a running program holds its own .exe (others may read it, nobody may
// write or delete it) for a number of seconds, so that the setup's wait for a running program can
// be tested without starting one: hold_file.exe PATH SECONDS.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    HANDLE file = ::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    ::Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) * 1000);
    ::CloseHandle(file);
    return 0;
}
