// The HTTP library's hello-world server, with the reward server's thread and keep-alive settings: the ceiling.
#include <cstdlib>
#include <fstream>
#include <string>

#include <httplib.h>

int main(int argc, char** argv) {
    if (argc != 3) return 64; // qb_http_hello PORT_FILE THREADS
    httplib::Server server;
    int threads = std::atoi(argv[2]);
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server.set_tcp_nodelay(true);
    server.set_keep_alive_timeout(2);
    server.Post("/hello", [](const httplib::Request&, httplib::Response& pResponse) {
        pResponse.set_content("hello", "text/plain");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::ofstream(std::string(argv[1]) + ".tmp") << port << "\n";
    std::rename((std::string(argv[1]) + ".tmp").c_str(), argv[1]);
    return server.listen_after_bind() ? 0 : 1;
}
