/*
 * Defines the framework's static records and their locks, built at fixed init priorities so that
 * the image record exists before the window and application records. It also supplies the module
 * start-up and shutdown calls. The extra resource modules are kept as a lock-guarded,
 * realloc-grown array.
 */
#include "framework/ModuleState.h"

#include <cstdlib>
#include <new>

// NOLINTNEXTLINE(bugprone-reserved-identifier): the linker's name for the image's own header
extern "C" IMAGE_DOS_HEADER __ImageBase;

// Initialisation that cannot raise: when memory is short the section is simply not used, which
// keeps construction going instead of ending the process before its entry point.
FrameworkLock::FrameworkLock()
    : section(), ready(InitializeCriticalSectionAndSpinCount(&section, 0) != FALSE) {}

// Delete clears ready, so a lock already deleted by its owner's destructor is not deleted a second
// time here.
FrameworkLock::~FrameworkLock() { Delete(); }

void FrameworkLock::Enter() {
  if (ready) EnterCriticalSection(&section);
}

void FrameworkLock::Leave() {
  if (ready) LeaveCriticalSection(&section);
}

void FrameworkLock::Delete() {
  if (ready) {
    DeleteCriticalSection(&section);
    ready = false;
  }
}

// Both handles start as the image's own base address, which serves as its module handle.
ImageRecord::ImageRecord()
    : instanceHandle(reinterpret_cast<HINSTANCE>(&__ImageBase)),
      resourceInstance(reinterpret_cast<HINSTANCE>(&__ImageBase)),
      extraResourceInstances(nullptr),
      extraCount(0),
      live(true) {}

ImageRecord::~ImageRecord() {
  resourceLock.Delete();
  std::free(extraResourceInstances);
  extraResourceInstances = nullptr;
  extraCount = 0;
  live = false;
}

WindowRecord::WindowRecord() : creationList(nullptr), live(true) {}

// Window classes are not unregistered: they end with the process.
WindowRecord::~WindowRecord() {
  windowLock.Delete();
  live = false;
}

ApplicationRecord::ApplicationRecord() : threadRegistry(nullptr), live(true) {}

ApplicationRecord::~ApplicationRecord() { Terminate(); }

void ApplicationRecord::Terminate() {
  if (!live) return;
  moduleLock.Delete();
  live = false;
}

// init_priority orders these across translation units: lower numbers are constructed first and
// destroyed last.
ImageRecord ModuleState::image __attribute__((init_priority(101)));
WindowRecord ModuleState::window __attribute__((init_priority(104)));
ApplicationRecord ModuleState::application __attribute__((init_priority(105)));

HRESULT InitModuleState(const void*, HINSTANCE, const GUID*) {
  ApplicationRecord& app = ModuleState::application;
  // Deleting first lets a repeated initialisation replace the registry rather than leak it.
  delete app.threadRegistry;
  app.threadRegistry = new (std::nothrow) ThreadRegistry();
  return app.threadRegistry != nullptr ? S_OK : E_OUTOFMEMORY;
}

void TermModuleState() {
  ApplicationRecord& app = ModuleState::application;
  delete app.threadRegistry;
  app.threadRegistry = nullptr;
  app.Terminate();
}

HINSTANCE ResourceInstanceAt(int index) {
  ImageRecord& image = ModuleState::image;
  LockScope scope(image.resourceLock);
  // Indexes 0 to extraCount-1 name the extra modules and extraCount itself names the image. For
  // example, with two extras, index 2 yields resourceInstance and index 3 yields null.
  if (index < 0 || index > image.extraCount) return nullptr;
  return index < image.extraCount ? image.extraResourceInstances[index] : image.resourceInstance;
}

bool AddResourceInstance(HINSTANCE instance) {
  ImageRecord& image = ModuleState::image;
  LockScope scope(image.resourceLock);
  // On failure realloc leaves the old array in place, so the list stays unchanged and false is
  // returned.
  void* grown = std::realloc(image.extraResourceInstances, (image.extraCount + 1) * sizeof(HINSTANCE));
  if (grown == nullptr) return false;
  image.extraResourceInstances = static_cast<HINSTANCE*>(grown);
  image.extraResourceInstances[image.extraCount++] = instance;
  return true;
}

bool RemoveResourceInstance(HINSTANCE instance) {
  ImageRecord& image = ModuleState::image;
  LockScope scope(image.resourceLock);
  for (int i = 0; i < image.extraCount; ++i) {
    if (image.extraResourceInstances[i] != instance) continue;
    // Shifting the later entries down keeps the order of addition; the array itself is not shrunk.
    for (int j = i + 1; j < image.extraCount; ++j)
      image.extraResourceInstances[j - 1] = image.extraResourceInstances[j];
    --image.extraCount;
    return true;
  }
  return false;
}
