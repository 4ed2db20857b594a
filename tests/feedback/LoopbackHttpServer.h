#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport
{
struct RecordedRequest
{
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers; // in arrival order
    std::string body;
    int answeredStatus = 0; // the status the server answered with (neverAnswer: none)

    // Values of every header of that name (names compare case-insensitively).
    std::vector<std::string> headerValues (const std::string& name) const;
};

// A one-connection-at-a-time HTTP/1.1 server on 127.0.0.1 that records each
// request and answers the n-th one with the n-th scripted status (then with
// `otherwise`). Besides real statuses a script holds misbehaviours:
// neverAnswer keeps the connection open without a reply until the server
// stops, resetConnection drops it with a reset, endlessBody answers 200 and
// streams a body until the client goes. A 3xx status carries the Location
// given at construction. It stops when destroyed, and by itself after five
// minutes in case a test forgets it.
class LoopbackHttpServer
{
public:
    static constexpr int neverAnswer = 0;
    static constexpr int resetConnection = -1;
    static constexpr int endlessBody = -2;

    explicit LoopbackHttpServer (std::vector<int> scriptedStatuses, int otherwise = 200, std::string redirectLocation = {});
    ~LoopbackHttpServer();

    LoopbackHttpServer (const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator= (const LoopbackHttpServer&) = delete;

    // "http://127.0.0.1:<port>/api/feedback"
    std::string endpoint() const;

    std::vector<RecordedRequest> requests() const;

    // Waits (bounded) until at least count requests have been recorded.
    bool waitForRequests (std::size_t count) const;

    // Waits (bounded) until a client closed a connection that was left unanswered.
    bool waitForAbandonedConnection() const;

    // A loopback port on which nothing listens (connections are refused).
    static int unusedPort();

private:
    void serve();
    void handle (int connection);
    void streamEndlessly (int connection);
    void checkHeldConnections();
    int nextStatus();
    template <typename Condition>
    bool waitFor (Condition condition) const;

    std::vector<int> script;
    int fallbackStatus;
    std::string location;
    std::size_t answered = 0;
    int listener = -1;
    int port = 0;
    std::vector<int> heldConnections;
    std::atomic<bool> stopping { false };

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<RecordedRequest> recorded;
    std::size_t abandoned = 0;

    std::thread thread;
};
} // namespace testsupport
