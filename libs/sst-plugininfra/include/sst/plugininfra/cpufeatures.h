#pragma once

// Puts the floating-point unit into the mode audio code wants for one scope:
// denormal inputs and results flushed to zero (long reverb decays would
// otherwise crawl through microcode-assisted denormal arithmetic), every
// floating-point exception masked (a host that unmasked traps must not kill
// the audio thread) and rounding to nearest (the worked numbers assume it).
// The caller's mode comes back when the guard leaves scope, on every path.

#include <cstdint>

#if defined(__x86_64__)
#include <xmmintrin.h>
#define SST_PLUGININFRA_FPU_X86_64 1
#elif defined(__aarch64__)
#define SST_PLUGININFRA_FPU_ARM64 1
#else
#include <cfenv>
#endif

namespace sst::plugininfra::cpufeatures
{

class FPUStateGuard
{
  public:
    FPUStateGuard() noexcept
    {
#if defined(SST_PLUGININFRA_FPU_X86_64)
        savedMxcsr = _mm_getcsr();
        // Bits 6 (denormals are zero) and 15 (flush to zero) on, the six
        // exception masks (bits 7 to 12) on, rounding control (13, 14) to 00.
        constexpr uint32_t daz = 1u << 6, ftz = 1u << 15, masks = 0x3Fu << 7, rounding = 3u << 13;
        _mm_setcsr((savedMxcsr & ~rounding) | daz | ftz | masks);
        // The x87 unit still does long double arithmetic: same masks and rounding.
        __asm__ __volatile__("fnstcw %0" : "=m"(savedX87));
        uint16_t x87 = static_cast<uint16_t>((savedX87 & ~uint16_t(0x0C00)) | uint16_t(0x003F));
        __asm__ __volatile__("fldcw %0" : : "m"(x87));
#elif defined(SST_PLUGININFRA_FPU_ARM64)
        __asm__ __volatile__("mrs %0, fpcr" : "=r"(savedFpcr));
        // FZ (bit 24) on, rounding mode (bits 22, 23) to 00, the trap enables
        // (IOE, DZE, OFE, UFE, IXE in bits 8 to 12, IDE in bit 15) off.
        constexpr uint64_t fz = 1ull << 24, rmode = 3ull << 22,
                           traps = (0x1Full << 8) | (1ull << 15);
        uint64_t fpcr = (savedFpcr & ~(rmode | traps)) | fz;
        __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr));
#else
        // No portable way to flush denormals: at least mask traps and round to nearest.
        std::fegetenv(&savedEnv);
        std::feholdexcept(&heldEnv);
        std::fesetround(FE_TONEAREST);
#endif
    }

    ~FPUStateGuard() noexcept
    {
#if defined(SST_PLUGININFRA_FPU_X86_64)
        __asm__ __volatile__("fldcw %0" : : "m"(savedX87));
        _mm_setcsr(savedMxcsr);
#elif defined(SST_PLUGININFRA_FPU_ARM64)
        __asm__ __volatile__("msr fpcr, %0" : : "r"(savedFpcr));
#else
        std::fesetenv(&savedEnv);
#endif
    }

    FPUStateGuard(const FPUStateGuard &) = delete;
    FPUStateGuard &operator=(const FPUStateGuard &) = delete;
    FPUStateGuard(FPUStateGuard &&) = delete;
    FPUStateGuard &operator=(FPUStateGuard &&) = delete;

  private:
#if defined(SST_PLUGININFRA_FPU_X86_64)
    uint32_t savedMxcsr{0};
    uint16_t savedX87{0};
#elif defined(SST_PLUGININFRA_FPU_ARM64)
    uint64_t savedFpcr{0};
#else
    std::fenv_t savedEnv{};
    std::fenv_t heldEnv{};
#endif
};

} // namespace sst::plugininfra::cpufeatures
