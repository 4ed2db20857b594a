/*
 * Runs a small scripted HTTP server on a thread of its own, so that tests can see what a client
 * sends and how it copes with bad answers. The serving loop accepts a connection, reads one
 * request, picks the next status, records the request and then replies or misbehaves. Recorded
 * requests and the count of abandoned connections are shared with the test's threads under a
 * mutex, and a condition variable wakes those that wait. The script position and the held
 * connections belong to the server thread and need no lock. Waits on clients are short polls, so
 * that the stop flag is noticed soon.
 */
#include "tests/feedback/LoopbackHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport
{
namespace
{
using Clock = std::chrono::steady_clock;

constexpr auto serverLifetime = std::chrono::minutes (5);
constexpr auto waitLimit = std::chrono::seconds (30);
constexpr auto idleConnectionLimit = std::chrono::seconds (10);
constexpr int pollIntervalMs = 20;
// 4,194,304 bytes, counting headers and body together. It is checked before each read, so the data
// can pass it by up to one buffer.
constexpr std::size_t maxRequestBytes = 4 * 1024 * 1024;

std::string lowerCase (std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative values, which plain
    // char can give for bytes above 127.
    std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
    return text;
}

// Returns a socket that is bound but not yet listening, which the caller must close, or -1 with
// boundPort left as it was.
int openLoopbackSocket (int& boundPort)
{
    const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (fd < 0)
        return -1;

    const int yes = 1;
    ::setsockopt (fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so tests running side by side do not collide;
    // getsockname then tells which it was.
    address.sin_port = 0;
    socklen_t length = sizeof (address);

    if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) != 0)
    {
        ::close (fd);
        return -1;
    }

    boundPort = ntohs (address.sin_port);
    return fd;
}

// True also when the peer has closed or the socket failed, so the recv that follows returns at
// once and reports it. A failed poll counts as a timeout.
bool waitReadable (int fd, int timeoutMs)
{
    pollfd entry { fd, POLLIN, 0 };
    return ::poll (&entry, 1, timeoutMs) > 0;
}

void sendAll (int fd, const std::string& data)
{
    std::size_t sent = 0;

    while (sent < data.size())
    {
        // send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error; otherwise SIGPIPE could end the whole test process.
        const auto n = ::send (fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);

        if (n <= 0)
            return;

        sent += static_cast<std::size_t> (n);
    }
}

std::string reasonPhrase (int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 201: return "Created";
        case 204: return "No Content";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default:  return "Status";
    }
}

std::string responseFor (int status, const std::string& location)
{
    // HTTP allows no body with 204 and 304, so they get neither body nor Content-Length. A 201,
    // for example, carries "ok" and a length of 2.
    const bool hasBody = status != 204 && status != 304;
    const std::string body = hasBody ? "ok" : "";
    const bool redirects = status >= 300 && status < 400 && ! location.empty();
    return "HTTP/1.1 " + std::to_string (status) + " " + reasonPhrase (status) + "\r\n"
         + "Content-Type: text/plain\r\n"
         + (redirects ? "Location: " + location + "\r\n" : std::string())
         + (hasBody ? "Content-Length: " + std::to_string (body.size()) + "\r\n" : std::string())
         + "Connection: close\r\n\r\n" + body;
}

// Request line and headers of a complete header block.
RecordedRequest parseHead (const std::string& head)
{
    RecordedRequest request;
    std::size_t lineStart = 0;
    bool firstLine = true;

    while (lineStart < head.size())
    {
        auto lineEnd = head.find ("\r\n", lineStart);
        // The caller cuts the block before the blank line, so the last header has no line end of
        // its own.
        if (lineEnd == std::string::npos)
            lineEnd = head.size();

        const auto line = head.substr (lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;

        if (firstLine)
        {
            // For "POST /api/feedback HTTP/1.1" the spaces are at 4 and 18, so the target is the
            // 13 characters from position 5.
            const auto space1 = line.find (' ');
            const auto space2 = line.find (' ', space1 + 1);
            request.method = line.substr (0, space1);
            request.target = line.substr (space1 + 1, space2 - space1 - 1);
            firstLine = false;
        }
        else if (const auto colon = line.find (':'); colon != std::string::npos)
        {
            // An empty value needs its own case, as substr would throw when given npos. Lines
            // without a colon are skipped.
            const auto valueStart = line.find_first_not_of (' ', colon + 1);
            request.headers.emplace_back (line.substr (0, colon),
                                          valueStart == std::string::npos ? std::string() : line.substr (valueStart));
        }
    }

    return request;
}

// A missing or non-numeric length counts as 0, so such a request is complete as soon as its
// headers are.
std::size_t contentLengthOf (const RecordedRequest& request)
{
    const auto values = request.headerValues ("Content-Length");
    return values.empty() ? 0 : static_cast<std::size_t> (std::strtoul (values.front().c_str(), nullptr, 10));
}

// Reads one request, answering "Expect: 100-continue" so the client sends
// its body at once. Gives up on a stop, a closed or idle connection, or an
// oversized request.
std::optional<RecordedRequest> readRequest (int fd, const std::atomic<bool>& stopping)
{
    std::string data;
    std::optional<RecordedRequest> request;
    std::size_t bodyStart = 0;
    auto idleUntil = Clock::now() + idleConnectionLimit;

    while (! stopping && data.size() <= maxRequestBytes)
    {
        // The headers are parsed once; later rounds just wait for the body.
        if (! request)
        {
            if (const auto headEnd = data.find ("\r\n\r\n"); headEnd != std::string::npos)
            {
                request = parseHead (data.substr (0, headEnd));
                bodyStart = headEnd + 4;

                const auto expect = request->headerValues ("Expect");
                if (! expect.empty() && lowerCase (expect.front()) == "100-continue")
                    sendAll (fd, "HTTP/1.1 100 Continue\r\n\r\n");
            }
        }

        // Tested before waiting, because headers and body may arrive in one read and the client
        // then sends nothing more. Bytes beyond the stated length are dropped.
        if (request && data.size() >= bodyStart + contentLengthOf (*request))
        {
            request->body = data.substr (bodyStart, contentLengthOf (*request));
            return request;
        }

        if (! waitReadable (fd, pollIntervalMs))
        {
            if (Clock::now() > idleUntil)
                return std::nullopt;

            continue;
        }

        char buffer[16384];
        const auto n = ::recv (fd, buffer, sizeof (buffer), 0);

        if (n <= 0)
            return std::nullopt;

        data.append (buffer, static_cast<std::size_t> (n));
        // Each arrival renews the limit, so a slow client is kept as long as it makes progress.
        idleUntil = Clock::now() + idleConnectionLimit;
    }

    return std::nullopt;
}
} // namespace

std::vector<std::string> RecordedRequest::headerValues (const std::string& name) const
{
    std::vector<std::string> values;

    for (const auto& [headerName, value] : headers)
        if (lowerCase (headerName) == lowerCase (name))
            values.push_back (value);

    return values;
}

LoopbackHttpServer::LoopbackHttpServer (std::vector<int> scriptedStatuses, int otherwise, std::string redirectLocation)
    : script (std::move (scriptedStatuses)), fallbackStatus (otherwise), location (std::move (redirectLocation))
{
    listener = openLoopbackSocket (port);

    // The thread starts once the members it uses are set up, and not at all if the socket could
    // not be opened.
    if (listener >= 0 && ::listen (listener, 16) == 0)
        thread = std::thread ([this] { serve(); });
}

// The order matters: the thread polls the listener until it has seen the flag, so the socket may
// be closed only after the join.
LoopbackHttpServer::~LoopbackHttpServer()
{
    stopping = true;

    if (thread.joinable())
        thread.join();

    if (listener >= 0)
        ::close (listener);
}

std::string LoopbackHttpServer::endpoint() const
{
    return "http://127.0.0.1:" + std::to_string (port) + "/api/feedback";
}

std::vector<RecordedRequest> LoopbackHttpServer::requests() const
{
    // Hands out a copy made under the lock, so callers can read it while the server goes on
    // recording.
    const std::lock_guard<std::mutex> guard (mutex);
    return recorded;
}

// The condition runs with the mutex held, so it may read the shared members but must not call
// requests(), which would lock again.
template <typename Condition>
bool LoopbackHttpServer::waitFor (Condition condition) const
{
    std::unique_lock<std::mutex> guard (mutex);
    return changed.wait_for (guard, waitLimit, condition);
}

bool LoopbackHttpServer::waitForRequests (std::size_t count) const
{
    return waitFor ([&] { return recorded.size() >= count; });
}

bool LoopbackHttpServer::waitForAbandonedConnection() const
{
    return waitFor ([&] { return abandoned > 0; });
}

int LoopbackHttpServer::unusedPort()
{
    int freePort = 0;
    const int fd = openLoopbackSocket (freePort);

    if (fd >= 0)
        ::close (fd); // bound but never listening, and now released

    return freePort;
}

void LoopbackHttpServer::serve()
{
    const auto stopAt = Clock::now() + serverLifetime;

    while (! stopping && Clock::now() < stopAt)
    {
        // Done every round, so a client giving up on an unanswered request is noticed even when no
        // new connection comes.
        checkHeldConnections();

        if (! waitReadable (listener, pollIntervalMs))
            continue;

        const int connection = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

        if (connection >= 0)
            handle (connection);
    }

    for (const int connection : heldConnections)
        ::close (connection);

    heldConnections.clear();
}

int LoopbackHttpServer::nextStatus()
{
    // With a script of 503 and 429 and a fallback of 201, the answers are 503, 429, 201, 201 and
    // so on.
    return answered < script.size() ? script[answered++] : fallbackStatus;
}

void LoopbackHttpServer::handle (int connection)
{
    auto request = readRequest (connection, stopping);

    if (! request)
    {
        ::close (connection);
        return;
    }

    // Picked after the request was read in full, so a connection that breaks off early uses up no
    // script entry.
    const int status = nextStatus();
    request->answeredStatus = status;

    {
        // Recording comes before the answer, so a client that has its reply can count on the
        // request being visible in requests().
        const std::lock_guard<std::mutex> guard (mutex);
        recorded.push_back (std::move (*request));
    }
    changed.notify_all();

    if (status == neverAnswer)
    {
        // Ownership of the descriptor passes to the list; checkHeldConnections or the end of
        // serve() closes it.
        heldConnections.push_back (connection);
        return;
    }

    if (status == resetConnection)
    {
        // Lingering switched on with a time of 0 makes close discard unsent data and send a reset.
        const linger abort { 1, 0 }; // close with a reset, not an orderly end
        ::setsockopt (connection, SOL_SOCKET, SO_LINGER, &abort, sizeof (abort));
        ::close (connection);
        return;
    }

    if (status == endlessBody)
    {
        // This keeps the server thread busy, so no other connection is served until the client
        // leaves or the server stops.
        streamEndlessly (connection);
        ::close (connection);
        return;
    }

    sendAll (connection, responseFor (status, location));
    ::shutdown (connection, SHUT_WR);
    ::close (connection);
}

void LoopbackHttpServer::streamEndlessly (int connection)
{
    // Without a Content-Length the body lasts until the connection closes, so the client cannot
    // tell how much is to come.
    sendAll (connection, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
    const std::string chunk (16384, 'x');

    while (! stopping)
    {
        pollfd entry { connection, POLLOUT, 0 };
        if (::poll (&entry, 1, pollIntervalMs) <= 0)
            continue;
        if ((entry.revents & (POLLERR | POLLHUP)) != 0)
            return; // the client went away
        // MSG_DONTWAIT keeps a full send buffer from blocking the thread, which would then miss
        // the stop flag. EAGAIN just means trying again, and a partial send does no harm as every
        // byte is the same.
        if (::send (connection, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN)
            return;
    }
}

void LoopbackHttpServer::checkHeldConnections()
{
    for (auto it = heldConnections.begin(); it != heldConnections.end();)
    {
        char byte;

        // Readable with nothing to receive means the client closed or reset the connection. If a
        // byte does arrive it is dropped and the connection stays held.
        if (waitReadable (*it, 0) && ::recv (*it, &byte, 1, MSG_DONTWAIT) <= 0)
        {
            ::close (*it);
            // erase returns the following element, so the iterator is advanced only in the other
            // branch.
            it = heldConnections.erase (it);

            {
                const std::lock_guard<std::mutex> guard (mutex);
                ++abandoned;
            }
            changed.notify_all();
        }
        else
        {
            ++it;
        }
    }
}
} // namespace testsupport
