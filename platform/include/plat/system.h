// System services of the platform layer: files, memory status, dynamic
// libraries, the registry, threads and synchronisation, the clock and the
// runtime's random numbers.
#pragma once

#include "plat/types.h"

// ---------------------------------------------------------------- files
// Paths are the device's style: one root, backslash separators
// ("\Program Files\App\app.exe"); '/' is accepted too and doubled
// separators are tolerated. A name that does not exist exactly is looked
// up without regard to letter case in its folder (a unique match wins).

#define GENERIC_READ 0x80000000UL
#define GENERIC_WRITE 0x40000000UL
#define FILE_SHARE_READ 0x00000001UL
#define FILE_SHARE_WRITE 0x00000002UL
#define FILE_SHARE_DELETE 0x00000004UL
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001UL
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010UL
#define FILE_ATTRIBUTE_NORMAL 0x00000080UL
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFUL
#define INVALID_FILE_SIZE 0xFFFFFFFFUL
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFUL
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES *LPSECURITY_ATTRIBUTES;

// Share modes are enforced between the handles of this process: opening a
// file for an access that an open handle does not share fails with
// ERROR_SHARING_VIOLATION.
PLATAPI HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES sa,
                           DWORD disposition, DWORD flags, HANDLE templateFile);
// Reports the bytes actually read in *read (short reads are visible; 0 at
// the end). Reading a byte at a time is cheap: the layer buffers.
PLATAPI BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD *read, LPVOID overlapped);
PLATAPI BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, DWORD *written, LPVOID overlapped);
// Moving beyond the end is allowed; later reads return 0 bytes.
PLATAPI DWORD SetFilePointer(HANDLE file, LONG distance, LONG *distanceHigh, DWORD method);
PLATAPI DWORD GetFileSize(HANDLE file, DWORD *sizeHigh);
PLATAPI DWORD GetFileAttributesW(LPCWSTR path);
PLATAPI BOOL DeleteFileW(LPCWSTR path);
PLATAPI BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES sa);
// Closes any kernel handle: files, threads, events.
PLATAPI BOOL CloseHandle(HANDLE h);
// With a null module: the process's executable path in the device's style.
// Fails (returns 0, ERROR_INSUFFICIENT_BUFFER) rather than truncate when
// the path and its terminator do not fit.
PLATAPI DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

// ---------------------------------------------------------------- memory
struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
};
typedef MEMORYSTATUS *LPMEMORYSTATUS;
// Available physical memory: the host's simulated figure when one is set
// (returned unchanged, no accounting), else the real figure read afresh
// and capped at 0xFFFFFFFF as on the 32-bit device.
PLATAPI void GlobalMemoryStatus(LPMEMORYSTATUS status);

// Whole pages for large buffers. Only the plain use is supported: reserve
// and commit together (MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE, no
// address asked for), and release all of it (MEM_RELEASE, size 0). The
// pages read as zero until written. Large blocks are backed by large pages
// where the system offers them, so writing them once costs a few page
// faults instead of one per 4 KiB. Anything else fails with
// ERROR_INVALID_PARAMETER.
#define MEM_COMMIT 0x00001000UL
#define MEM_RESERVE 0x00002000UL
#define MEM_RELEASE 0x00008000UL
#define PAGE_READWRITE 0x04UL
PLATAPI LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);
PLATAPI BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);

// ------------------------------------------------------- dynamic libraries
// A trailing ".dll" is replaced by ".so"; a bare name uses the dynamic
// loader's own search. Loads are reference-counted per library. A library
// that exports DllMain has it called with DLL_PROCESS_ATTACH on its first
// load and DLL_PROCESS_DETACH on its last free.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
typedef BOOL (*DLLMAIN_PROC)(HMODULE module, DWORD reason, LPVOID reserved);
typedef void (*FARPROC)(void);
PLATAPI HMODULE LoadLibraryW(LPCWSTR path);
PLATAPI FARPROC GetProcAddressW(HMODULE module, LPCWSTR name);
PLATAPI BOOL FreeLibrary(HMODULE module);

// ---------------------------------------------------------------- registry
// HKEY_CURRENT_USER, kept in memory and persisted to the .reg file the host
// names. Key names compare without regard to letter case.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000UL)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001UL)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002UL)))
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_READ 0x00020019
#define KEY_WRITE 0x00020006
#define KEY_ALL_ACCESS 0x000F003F
#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002
typedef LONG LSTATUS;

// Fails with ERROR_FILE_NOT_FOUND for a missing key; never creates one.
PLATAPI LSTATUS RegOpenKeyExW(HKEY parent, LPCWSTR subKey, DWORD options, DWORD access, HKEY *result);
PLATAPI LSTATUS RegCreateKeyExW(HKEY parent, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                                DWORD access, LPSECURITY_ATTRIBUTES sa, HKEY *result, DWORD *disposition);
// With a null data buffer: type and size only. With a buffer shorter than
// the value: ERROR_MORE_DATA, *size set to the size needed, nothing
// written. REG_SZ sizes are in bytes and include the terminator.
PLATAPI LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, DWORD *reserved, DWORD *type, BYTE *data,
                                 DWORD *size);
PLATAPI LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE *data,
                               DWORD size);
PLATAPI LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name);
PLATAPI LSTATUS RegCloseKey(HKEY key);

// ------------------------------------------------------ threads and sync
#define INFINITE 0xFFFFFFFFUL
#define WAIT_OBJECT_0 0x00000000UL
#define WAIT_ABANDONED 0x00000080UL
#define WAIT_TIMEOUT 0x00000102UL
#define WAIT_FAILED 0xFFFFFFFFUL
#define STILL_ACTIVE 0x00000103UL
#define CREATE_SUSPENDED 0x00000004UL

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID param);
PLATAPI HANDLE CreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                            LPVOID param, DWORD flags, DWORD *threadId);
PLATAPI DWORD ResumeThread(HANDLE thread);
// Waits on a thread (signalled when it has ended) or an event.
PLATAPI DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);
PLATAPI BOOL GetExitCodeThread(HANDLE thread, DWORD *exitCode);
PLATAPI DWORD GetCurrentThreadId(void);

PLATAPI HANDLE CreateEventW(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCWSTR name);
PLATAPI BOOL SetEvent(HANDLE event);
PLATAPI BOOL ResetEvent(HANDLE event);

// A critical section is recursive for its owning thread, as on the device.
// The record holds a pointer to the layer's own lock object.
struct CRITICAL_SECTION {
  void *impl;
};
typedef CRITICAL_SECTION *LPCRITICAL_SECTION;
PLATAPI void InitializeCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI void DeleteCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI void EnterCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI void LeaveCriticalSection(LPCRITICAL_SECTION cs);

PLATAPI LONG InterlockedIncrement(LONG volatile *value);
PLATAPI LONG InterlockedDecrement(LONG volatile *value);
PLATAPI LONG InterlockedExchange(LONG volatile *target, LONG value);
PLATAPI LONG InterlockedCompareExchange(LONG volatile *target, LONG exchange, LONG comparand);
PLATAPI LONG InterlockedExchangeAdd(LONG volatile *target, LONG value);

// On the real clock: sleeps. On the manual clock: advances the clock by
// the given time and yields the processor for at most one real
// millisecond, so polling loops still let other threads progress.
PLATAPI void Sleep(DWORD milliseconds);
// Milliseconds of the platform clock (real or manual).
PLATAPI DWORD GetTickCount(void);

// ------------------------------------------------------- runtime library
// The runtime's generator: the classic linear congruential generator with
// 15-bit output (41, 18467, 6334, 26500, 19169 when never seeded). Named
// apart from the C library's rand, which this process may also use.
PLATAPI int crt_rand(void);
PLATAPI void crt_srand(unsigned int seed);
#define CRT_RAND_MAX 0x7FFF
