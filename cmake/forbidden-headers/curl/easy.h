#pragma once
#error "Only engine/platform talks to libcurl: use Engine::WebRequest, Engine::HttpClient or Engine::HttpGet."
