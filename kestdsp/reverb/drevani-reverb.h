#pragma once

// The Drevani reverb behind a plain function interface over integer handles.
// Handles 1 to 4 name the instances of a fixed static pool; 0 names none.
// create and destroy may run on any threads at once: each create claims a
// free instance for its caller alone. A handle belongs to one thread at a
// time from create to destroy; only kestdsp_drevani_reverb_is_idle may be
// called from another thread while that handle is processing.

extern "C"
{
    int kestdsp_drevani_reverb_create(double sampleRate);
    void kestdsp_drevani_reverb_destroy(int handle);
    void kestdsp_drevani_reverb_reset(int handle, double sampleRate);
    // The seed comes before the style.
    void kestdsp_drevani_reverb_set_params(int handle, double mix, double diffusionSize,
                                           double diffusionAmount, double delaySize, double recycle,
                                           double lfoAmplitude, double lfoBaseSpeed,
                                           double lfoVariation, double seed, double lfoStyle);
    void kestdsp_drevani_reverb_process(int handle, double inputLeft, double inputRight);
    void kestdsp_drevani_reverb_process_block(int handle, int frames);
    // `frames` calls of process in one, the outputs of each frame (what left
    // and right would return after it) into the output arrays; the same
    // bits, faster. Nothing for an invalid handle, null arrays or frames < 1.
    void kestdsp_drevani_reverb_process_frames(int handle, const double *inputLeft,
                                               const double *inputRight, double *outputLeft,
                                               double *outputRight, int frames);

    double kestdsp_drevani_reverb_left(int handle);
    double kestdsp_drevani_reverb_right(int handle);
    double kestdsp_drevani_reverb_wet(int handle);
    double kestdsp_drevani_reverb_wet_left(int handle);
    double kestdsp_drevani_reverb_wet_right(int handle);
    int kestdsp_drevani_reverb_is_idle(int handle);
    // Fourteen display positions, line k within [k/14, (k+1)/14].
    void kestdsp_drevani_reverb_delay_times(int handle, float *out);

    // Block buffers of the instance, valid for the life of the program.
    double *kestdsp_drevani_reverb_block_input_left_ptr(int handle);
    double *kestdsp_drevani_reverb_block_input_right_ptr(int handle);
    double *kestdsp_drevani_reverb_block_output_left_ptr(int handle);
    double *kestdsp_drevani_reverb_block_output_right_ptr(int handle);
    int kestdsp_drevani_reverb_max_block_frames();
    int kestdsp_drevani_reverb_version();
}
