#pragma once

// The last header of the tests' precompiled headers: what follows it in a test source, the test
// code and the headers it includes, compiles without optimisation. Test sources are long tables of
// cases and checks that run once, and g++ spent most of their time optimising them; the Qt headers
// before this line keep the build's own level, so their small functions still fold away. What the
// tests measure runs in the libraries, which keep theirs.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O0")
#endif
