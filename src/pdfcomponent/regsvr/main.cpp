// regsvr [/s] [/u] LIBRARY
// Registers a component library (calls its DllRegisterServer) or, with /u,
// unregisters it (DllUnregisterServer). /s: no message on success.
// Exit codes: 0 done, 1 bad arguments, 3 library not loadable, 4 entry point
// missing, 5 the entry point failed.
#include "platform/ComponentObject.h"
#include "platform/SharedLibrary.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

enum ExitCode { Done = 0, BadArguments = 1, LoadFailed = 3, EntryMissing = 4, EntryFailed = 5 };

// Takes /s, -s, /S and -S alike. The letter must be passed in lower case: for 's', 115 - 97 + 65
// gives 83, which is 'S'. Requiring exactly two characters leaves a path such as /opt/x.so to
// count as the library.
bool isSwitch(const std::string& argument, char letter)
{
    return argument.size() == 2 && (argument[0] == '/' || argument[0] == '-')
           && (argument[1] == letter || argument[1] == letter - 'a' + 'A');
}

} // namespace

int main(int argc, char** argv)
{
    bool silent = false;
    bool unregister = false;
    int libraries = 0;
    std::string library;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (isSwitch(argument, 's'))
            silent = true;
        else if (isSwitch(argument, 'u'))
            unregister = true;
        else
            library = argument, ++libraries;
    }
    // An unknown switch counts as a name, so "/x lib.so" makes two and ends here. An empty
    // argument also counts as one, hence the separate check for an empty name.
    if (libraries != 1 || library.empty()) {
        std::fprintf(stderr, "Uso: regsvr [/s] [/u] biblioteca\n");
        return BadArguments;
    }

    std::error_code error;
    // Makes a bare lib.so a full path in the current folder, so that the name alone does not
    // decide where it is looked for. If that fails, the name is used as typed.
    const auto absolute = std::filesystem::absolute(library, error);
    const std::string path = error ? library : absolute.lexically_normal().string();
    const char* entry = unregister ? platform::kUnregisterServerEntry : platform::kRegisterServerEntry;

    platform::SharedLibrary module;
    if (!module.load(path)) {
        std::fprintf(stderr, "Falha ao carregar o módulo \"%s\": %s\n", path.c_str(),
                     module.errorString().c_str());
        return LoadFailed;
    }
    const auto function = module.function<platform::RegisterServerFunction>(entry);
    if (!function) {
        std::fprintf(stderr, "O módulo \"%s\" foi carregado, mas o ponto de entrada %s não foi encontrado.\n",
                     path.c_str(), entry);
        return EntryMissing;
    }
    const platform::HResult result = function();
    if (!platform::succeeded(result)) {
        // The code is padded to eight hexadecimal digits, so 5 appears as 0x00000005.
        std::fprintf(stderr,
                     "O módulo \"%s\" foi carregado, mas a chamada a %s falhou com o código de erro 0x%08X.\n",
                     path.c_str(), entry, static_cast<unsigned>(result));
        return EntryFailed;
    }
    // /s silences only this line; failures are still written to standard error.
    if (!silent)
        std::printf("%s em %s teve êxito.\n", entry, path.c_str());
    return Done;
}
