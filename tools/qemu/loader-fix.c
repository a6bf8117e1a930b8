/* Preloaded into 32-bit Wine processes that run under qemu-i386 user emulation, to undo two
 * qemu faults that Wine trips over:
 *  - qemu treats MAP_FIXED_NOREPLACE as a plain hint and returns some other address instead of
 *    failing, so Wine's address-space reservation keeps halving its request and makes ~130,000
 *    mmap calls; here a misplaced mapping is unmapped and fails with EEXIST, as the kernel does.
 *  - qemu leaves trapno at -1 in every signal frame, so Wine cannot tell an ordinary access
 *    violation from an unknown trap and crashes; here trapno is rebuilt from si_code before
 *    Wine's handler sees the frame. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stddef.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <ucontext.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

typedef void* (*mmap_fn)(void*, size_t, int, int, int, off_t);
typedef void* (*mmap64_fn)(void*, size_t, int, int, int, off64_t);
typedef int (*sigaction_fn)(int, const struct sigaction*, struct sigaction*);
typedef void (*handler_fn)(int, siginfo_t*, void*);

static void* checked_placement(void* wanted, void* got, size_t length) {
  if (got == MAP_FAILED || got == wanted) return got;
  munmap(got, length);
  errno = EEXIST;
  return MAP_FAILED;
}

void* mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset) {
  static mmap_fn real;
  if (!real) real = (mmap_fn)dlsym(RTLD_NEXT, "mmap");
  if (!(flags & MAP_FIXED_NOREPLACE)) return real(addr, length, prot, flags, fd, offset);
  return checked_placement(addr, real(addr, length, prot, flags & ~MAP_FIXED_NOREPLACE, fd, offset), length);
}

void* mmap64(void* addr, size_t length, int prot, int flags, int fd, off64_t offset) {
  static mmap64_fn real;
  if (!real) real = (mmap64_fn)dlsym(RTLD_NEXT, "mmap64");
  if (!(flags & MAP_FIXED_NOREPLACE)) return real(addr, length, prot, flags, fd, offset);
  return checked_placement(addr, real(addr, length, prot, flags & ~MAP_FIXED_NOREPLACE, fd, offset), length);
}

static handler_fn wine_handlers[_NSIG];

static int trap_number(int sig, int code) {
  switch (sig) {
    case SIGSEGV:
      return (code == SEGV_MAPERR || code == SEGV_ACCERR) ? 14 : 13;
    case SIGBUS:
      return 13;
    case SIGTRAP:
      return code == TRAP_TRACE ? 1 : 3;
    case SIGFPE:
      return code == FPE_INTDIV ? 0 : code == FPE_INTOVF ? 4 : 16;
    default:
      return -1;
  }
}

static void fix_trapno(int sig, siginfo_t* info, void* context) {
  ucontext_t* uc = context;
  if (uc && uc->uc_mcontext.gregs[REG_TRAPNO] == -1)
    uc->uc_mcontext.gregs[REG_TRAPNO] = trap_number(sig, info ? info->si_code : 0);
  wine_handlers[sig](sig, info, context);
}

static int is_fault_signal(int sig) {
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGTRAP || sig == SIGFPE;
}

int sigaction(int sig, const struct sigaction* act, struct sigaction* old) {
  static sigaction_fn real;
  if (!real) real = (sigaction_fn)dlsym(RTLD_NEXT, "sigaction");
  if (!is_fault_signal(sig)) return real(sig, act, old);
  handler_fn previous = wine_handlers[sig];
  struct sigaction wrapped;
  if (act && (act->sa_flags & SA_SIGINFO) && act->sa_sigaction) {
    wrapped = *act;
    wrapped.sa_sigaction = fix_trapno;
    wine_handlers[sig] = act->sa_sigaction;
    act = &wrapped;
  }
  int result = real(sig, act, old);
  if (result == 0 && old && (old->sa_flags & SA_SIGINFO) && old->sa_sigaction == fix_trapno)
    old->sa_sigaction = previous;
  return result;
}
