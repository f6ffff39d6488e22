#pragma once

// Frees what the crypto library keeps for the calling thread (its random generators, its error
// queue). A thread that used TLS or the crypto library calls it as the last thing it does. Left
// to the thread's own exit, that freeing runs after QThread::wait has returned, so at the end of
// the process it can meet the library's clean-up on the main thread, which frees the same state:
// a double free as the process ends. Calling it on a thread that will use the library again is
// harmless: the state is made anew on first use.

void releaseOpenSslThreadState();
