// Every thread of the page's machine starts with cancellation disabled.
// Nothing cancels them, and there a wait that could be cancelled wakes every
// 100 ms to look (four threads waiting at a prompt: forty wake-ups a
// second). Linked with --wrap=pthread_create, so std::thread's threads too.
#include <pthread.h>

#include <cerrno>
#include <new>

extern "C" int __real_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                     void* (*routine)(void*), void* argument);

namespace {

struct Start {
  void* (*routine)(void*);
  void* argument;
};

void* Begin(void* given) {
  const Start start = *static_cast<Start*>(given);
  delete static_cast<Start*>(given);
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
  return start.routine(start.argument);
}

}  // namespace

extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                     void* (*routine)(void*), void* argument) {
  auto* start = new (std::nothrow) Start{routine, argument};
  if (!start) return EAGAIN;
  const int error = __real_pthread_create(thread, attributes, Begin, start);
  if (error != 0) delete start;
  return error;
}
