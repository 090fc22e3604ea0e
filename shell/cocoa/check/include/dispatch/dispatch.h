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
