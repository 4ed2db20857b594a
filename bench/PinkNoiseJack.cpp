// A JACK client that plays pink noise at a given RMS level on one output
// port, for measuring a plug-in in a real host with programme-like audio
// flowing through it (bench/host_cpu.sh).
//   pink_noise_jack NAME LEVEL_DBFS
// Registers NAME:out and plays until it is terminated.
#include <jack/jack.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>

namespace
{
// Paul Kellet's economy filter over white noise: within 0.5 dB of -3 dB per
// octave above 10 Hz, plenty for a load that sounds like programme. Its
// gain to RMS is measured on start-up so the level is the one asked for.
class PinkNoise
{
public:
    float next()
    {
        const float white = nextWhite();
        b0 = 0.99765f * b0 + white * 0.0990460f;
        b1 = 0.96300f * b1 + white * 0.2965164f;
        b2 = 0.57000f * b2 + white * 1.0526913f;
        return b0 + b1 + b2 + white * 0.1848f;
    }

private:
    // A small xorshift generator: uniform in -1..1, the same run every time.
    float nextWhite()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float> (state) / 2147483648.0f - 1.0f;
    }

    std::uint32_t state = 0x9e3779b9u;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
};

PinkNoise noise;
float gain = 0.0f;
jack_port_t* port = nullptr;
int process (jack_nframes_t frames, void*)
{
    auto* out = static_cast<jack_default_audio_sample_t*> (jack_port_get_buffer (port, frames));
    for (jack_nframes_t i = 0; i < frames; ++i)
        out[i] = gain * noise.next();
    return 0;
}

float measuredRms()
{
    PinkNoise probe;
    constexpr int settle = 48000, measured = 480000;
    for (int i = 0; i < settle; ++i)
        probe.next();
    double sum = 0.0;
    for (int i = 0; i < measured; ++i)
    {
        const double x = probe.next();
        sum += x * x;
    }
    return static_cast<float> (std::sqrt (sum / measured));
}
} // namespace

int main (int argc, char** argv)
{
    char* end = nullptr;
    const double levelDb = argc == 3 ? std::strtod (argv[2], &end) : 0.0;
    if (argc != 3 || end == argv[2] || *end != '\0' || ! (levelDb <= 0.0 && levelDb >= -120.0))
    {
        std::fprintf (stderr, "usage: pink_noise_jack NAME LEVEL_DBFS (-120 to 0)\n");
        return 2;
    }
    gain = static_cast<float> (std::pow (10.0, levelDb / 20.0)) / measuredRms();

    // Blocked before JACK starts its threads, which inherit the mask, so
    // only sigwait below takes them.
    sigset_t stopSignals;
    sigemptyset (&stopSignals);
    sigaddset (&stopSignals, SIGTERM);
    sigaddset (&stopSignals, SIGINT);
    pthread_sigmask (SIG_BLOCK, &stopSignals, nullptr);

    jack_client_t* client = jack_client_open (argv[1], JackNoStartServer, nullptr);
    if (client == nullptr)
    {
        std::fprintf (stderr, "pink_noise_jack: no JACK server\n");
        return 1;
    }
    port = jack_port_register (client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (port == nullptr || jack_set_process_callback (client, process, nullptr) != 0 || jack_activate (client) != 0)
    {
        std::fprintf (stderr, "pink_noise_jack: could not start the client\n");
        jack_client_close (client);
        return 1;
    }

    // Plays until asked to stop.
    int signal = 0;
    sigwait (&stopSignals, &signal);

    jack_client_close (client);
    return 0;
}
