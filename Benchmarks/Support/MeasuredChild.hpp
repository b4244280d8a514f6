#pragma once

// Runs a peer tool (or this program in a child mode) and measures its wall
// time and peak resident memory, so both sides of a comparison are measured
// the same way in the same run. The peak comes from GNU time: a child
// spawned straight from a large benchmark process would report the parent's
// memory as its own peak.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace tolm::benchmarks {

struct MeasuredChild {
    double seconds = 0;
    double peakMegabytes = 0;
    int exitStatus = 0;
};

// Standard output goes to `outputPath`.
inline MeasuredChild runMeasured(const std::vector<std::string>& arguments, const std::string& outputPath = "/dev/null")
{
    char peakPath[] = "/tmp/tolm-peak-XXXXXX";
    const int peakFile = mkstemp(peakPath);
    if (peakFile < 0) {
        throw std::runtime_error("cannot create a temporary file");
    }
    close(peakFile);
    std::vector<std::string> timed{"/usr/bin/time", "-f", "%M", "-o", peakPath};
    timed.insert(timed.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (const std::string& argument : timed) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot run " + arguments[0]);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        throw std::runtime_error("lost " + arguments[0]);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // The peak is the last line; a failing command gets a line before it.
    std::string line;
    std::string peakLine;
    for (std::ifstream report(peakPath); std::getline(report, line);) {
        peakLine = line;
    }
    const double peakKilobytes = std::strtod(peakLine.c_str(), nullptr);
    unlink(peakPath);
    return {elapsed.count(), peakKilobytes / 1024.0, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

} // namespace tolm::benchmarks
