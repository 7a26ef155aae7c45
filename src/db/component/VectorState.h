#pragma once

// Some builds of the C library copy memory with AVX-512 and leave the upper halves of the vector
// registers in use. Until they are cleared, every SSE instruction that follows pays a state
// transition: a driver's or engine's conversions of a whole block of rows, and then ours. A reader
// clears them around the calls that copy a block of rows; on a machine without AVX it does nothing.
namespace VectorState {

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) inline void clearUpperAvx()
{
    __builtin_ia32_vzeroupper();
}
inline void clearUpper()
{
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        clearUpperAvx();
}
#else
inline void clearUpper() {}
#endif

} // namespace VectorState
