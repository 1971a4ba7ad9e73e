#include "support/NginxServer.h"

#include <sys/wait.h>

#include <filesystem>
#include <sstream>

namespace hltest {

namespace {

const char* const kNginxCandidates[] = {"/usr/sbin/nginx", "nginx"};

std::string nginxProgram() {
    for (const char* candidate : kNginxCandidates) {
        if (std::filesystem::exists(candidate)) {
            return candidate;
        }
    }
    return "nginx";
}

std::string configFor(const NginxOptions& options, const std::string& dir, int port) {
    const bool tls = !options.certFile.empty();
    std::ostringstream c;
    // One process that stays in the foreground as the current user: no privilege switch, and
    // the pid we started is the server.
    c << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
      << "pid " << dir << "/nginx.pid;\nerror_log " << dir << "/error.log warn;\n"
      << "events { worker_connections 256; }\n"
      << "http {\n"
      << "  access_log off;\n  server_tokens off;\n"
      << "  client_body_temp_path " << dir << "/tmp/body;\n"
      << "  proxy_temp_path " << dir << "/tmp/proxy;\n"
      << "  fastcgi_temp_path " << dir << "/tmp/fastcgi;\n"
      << "  uwsgi_temp_path " << dir << "/tmp/uwsgi;\n"
      << "  scgi_temp_path " << dir << "/tmp/scgi;\n"
      << "  keepalive_timeout 0;\n  chunked_transfer_encoding off;\n"
      << "  client_max_body_size 64m;\n";
    if (options.gzip) {
        c << "  gzip on;\n  gzip_min_length 0;\n  gzip_proxied any;\n"
          << "  gzip_types text/xml application/xml application/soap+xml text/plain;\n";
    }
    c << "  server {\n"
      << "    listen 127.0.0.1:" << port << (tls ? " ssl" : "") << ";\n";
    if (tls) {
        c << "    ssl_certificate " << options.certFile << ";\n"
          << "    ssl_certificate_key " << options.keyFile << ";\n"
          << "    ssl_protocols TLSv1.2 TLSv1.3;\n";
    }
    if (options.upstreamPort != 0) {
        c << "    location / {\n"
          << "      proxy_pass http://127.0.0.1:" << options.upstreamPort << ";\n"
          << "      proxy_http_version 1.0;\n      proxy_buffering on;\n"
          << "      proxy_set_header Host $http_host;\n"
          << "      proxy_set_header X-Forwarded-Proto $scheme;\n"
          << "    }\n";
    } else {
        // The static handler refuses a POST with 405; answer it with the file as for a GET.
        // The media type alone, so gzip_types matches it; the charset goes to its own directive.
        const std::string& type = options.contentType;
        const std::size_t semicolon = type.find(';');
        const std::size_t charset = type.find("charset=");
        c << "    root " << dir << "/www;\n"
          << "    default_type \"" << type.substr(0, semicolon) << "\";\n";
        if (charset != std::string::npos) {
            c << "    charset " << type.substr(charset + 8) << ";\n";
        }
        c << "    error_page 405 =200 $uri;\n"
          << "    location / { try_files $uri /fixed.body; }\n";
    }
    c << "  }\n}\n";
    return c.str();
}

} // namespace

NginxServer::NginxServer(const NginxOptions& options) {
    // A port that was free may be taken before nginx binds it: try a few.
    for (int attempt = 0; attempt < 3 && pid_ < 0; ++attempt) {
        start(options);
    }
}

bool NginxServer::start(const NginxOptions& options) {
    const std::string dir = dir_.path();
    if (dir.empty()) {
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(dir + "/tmp", ignored);
    std::filesystem::create_directories(dir + "/www", ignored);
    writeFile(dir + "/www/fixed.body", options.fixedBody);
    for (const auto& [path, bytes] : options.files) {
        std::filesystem::path file = dir + "/www" + path;
        std::filesystem::create_directories(file.parent_path(), ignored);
        writeFile(file.string(), bytes);
    }

    port_ = freeLoopbackPort();
    if (!writeFile(dir + "/nginx.conf", configFor(options, dir, port_))) {
        return false;
    }
    int pid = startProgram(
        {nginxProgram(), "-p", dir, "-c", dir + "/nginx.conf", "-e", dir + "/error.log"},
        dir + "/nginx.out");
    if (pid < 0) {
        return false;
    }
    // A generous bound for a busy machine; an nginx that gives up (port taken) ends the wait.
    switch (waitForListening(pid, port_, std::chrono::seconds(30))) {
    case ListenWait::Listening:
        break;
    case ListenWait::Ended:
        return false; // reaped already: its pid may belong to another process by now
    case ListenWait::TimedOut:
        stopProgram(pid);
        return false;
    }
    pid_ = pid;
    return true;
}

NginxServer::~NginxServer() {
    stopProgram(pid_);
}

std::string NginxServer::errorLog() const {
    return readFile(dir_.file("nginx.out")) + readFile(dir_.file("error.log"));
}

} // namespace hltest
