/* Compile check only: the libdispatch calls the macOS backend makes, declared
   from Apple's documented API for systems that have no libdispatch headers.
   The real build uses the SDK's own header. */
#pragma once

typedef struct dispatch_queue_s *dispatch_queue_t;
typedef void (^dispatch_block_t)(void);

/* The serial queue that runs on the main thread's run loop. */
dispatch_queue_t dispatch_get_main_queue(void);
/* Runs `block` on `queue` later; returns at once. */
void dispatch_async(dispatch_queue_t queue, dispatch_block_t block);

/* Signal sources: a source of type DISPATCH_SOURCE_TYPE_SIGNAL runs its event
   handler on its queue when the process receives the signal `handle`. */
#include <stdint.h>
typedef struct dispatch_source_s *dispatch_source_t;
typedef const struct dispatch_source_type_s *dispatch_source_type_t;
extern const struct dispatch_source_type_s _dispatch_source_type_signal;
#define DISPATCH_SOURCE_TYPE_SIGNAL (&_dispatch_source_type_signal)
dispatch_source_t dispatch_source_create(dispatch_source_type_t type, uintptr_t handle, uintptr_t mask,
                                         dispatch_queue_t queue);
void dispatch_source_set_event_handler(dispatch_source_t source, dispatch_block_t handler);
void dispatch_source_cancel(dispatch_source_t source);
/* Sources start suspended; this starts one. */
void dispatch_resume(dispatch_source_t object);
