// Process-wide state of the window framework: the image's module handles and extra resource
// modules, the creation list through which a window's object reaches its first message, and the
// registry from thread id to message pump. The three records are static objects built while
// the program loads, in a fixed order, each with its own lock and live marker.
#pragma once

#include <windows.h>

#include "framework/ThreadRegistry.h"

// A critical section that may fail to initialise when memory is short; then it is never
// entered, and the framework's bookkeeping simply runs unlocked on its one GUI thread.
class FrameworkLock {
 public:
  FrameworkLock();
  ~FrameworkLock();
  FrameworkLock(const FrameworkLock&) = delete;
  FrameworkLock& operator=(const FrameworkLock&) = delete;

  void Enter();
  void Leave();
  bool IsReady() const { return ready; }
  void Delete();

 private:
  CRITICAL_SECTION section;
  bool ready;
};

class LockScope {
 public:
  explicit LockScope(FrameworkLock& held) : lock(held) { lock.Enter(); }
  ~LockScope() { lock.Leave(); }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;

 private:
  FrameworkLock& lock;
};

// Embedded in every window object; links the objects whose windows are being created.
struct CreationRecord {
  void* object;
  DWORD threadId;
  CreationRecord* next;
};

struct ImageRecord {
  ImageRecord();
  ~ImageRecord();
  ImageRecord(const ImageRecord&) = delete;
  ImageRecord& operator=(const ImageRecord&) = delete;

  HINSTANCE instanceHandle;
  HINSTANCE resourceInstance;
  HINSTANCE* extraResourceInstances;
  int extraCount;
  FrameworkLock resourceLock;
  bool live;
};

struct WindowRecord {
  WindowRecord();
  ~WindowRecord();
  WindowRecord(const WindowRecord&) = delete;
  WindowRecord& operator=(const WindowRecord&) = delete;

  FrameworkLock windowLock;
  CreationRecord* creationList;
  bool live;
};

struct ApplicationRecord {
  ApplicationRecord();
  ~ApplicationRecord();
  ApplicationRecord(const ApplicationRecord&) = delete;
  ApplicationRecord& operator=(const ApplicationRecord&) = delete;

  void Terminate();

  FrameworkLock moduleLock;
  ThreadRegistry* threadRegistry;
  bool live;
};

// The records are built in this order before the program's entry logic runs, and destroyed in
// reverse at process exit; the text manager's allocator sits between the image and the window
// records.
struct ModuleState {
  static ImageRecord image;
  static WindowRecord window;
  static ApplicationRecord application;
};

// The object map and type-library id belong to COM-server support this program does not have;
// both are always null.
HRESULT InitModuleState(const void* objectMap, HINSTANCE instance, const GUID* typeLibraryId);
void TermModuleState();

HINSTANCE ResourceInstanceAt(int index);
// Extra resource modules are searched before the image, in the order they were added.
bool AddResourceInstance(HINSTANCE instance);
bool RemoveResourceInstance(HINSTANCE instance);
