/*
 * Creates component objects from their class identifier. The identifier is normalized, the
 * registry gives the library's path, and the library's entry point makes the object. The object
 * and its library then travel together in a ComponentInstance, which keeps the code loaded as long
 * as the object lives. Each step that fails throws ComponentFailure with its own code.
 */
#include "ComponentFactory.h"

#include <utility>

namespace platform {

ComponentInstance::ComponentInstance(SharedLibrary library, IComponentObject* object)
    : library_(std::move(library)), object_(object)
{
}

// The source's pointer is cleared so that its destructor does not release the object a second
// time.
ComponentInstance::ComponentInstance(ComponentInstance&& other) noexcept
    : library_(std::move(other.library_)), object_(std::exchange(other.object_, nullptr))
{
}

ComponentInstance::~ComponentInstance()
{
    // The object's code lives in the library: release it before unloading.
    if (object_)
        object_->Release();
}

void* ComponentInstance::queryInterface(const char* iid) const
{
    void* result = object_ ? object_->QueryInterface(iid) : nullptr;
    if (!result)
        throw ComponentFailure(kNoInterface, std::string("Interface não suportada: ") + iid);
    return result;
}

namespace {

ComponentInstance createFrom(const std::string& id, const std::optional<std::filesystem::path>& libraryPath)
{
    if (!libraryPath)
        throw ComponentFailure(kClassNotRegistered, "Classe não registrada: " + id);

    SharedLibrary library;
    if (!library.load(libraryPath->string()))
        throw ComponentFailure(kErrorInLibrary, "Não foi possível carregar o componente da classe " + id
                                                    + " (" + libraryPath->string()
                                                    + "): " + library.errorString());
    auto getClassObject = library.function<GetClassObjectFunction>(kGetClassObjectEntry);
    if (!getClassObject)
        throw ComponentFailure(kErrorInLibrary, "A biblioteca " + libraryPath->string() + " não exporta "
                                                    + kGetClassObjectEntry);

    // Starts null so that an entry point that reports success without giving an object is noticed
    // below.
    IComponentObject* object = nullptr;
    const HResult result = getClassObject(id.c_str(), &object);
    if (!succeeded(result) || !object) {
        // An object handed over despite a failure code is released here, while its library is
        // still loaded.
        if (object)
            object->Release();
        // Success without an object must not be reported with a success code, so
        // kClassNotAvailable takes its place.
        throw ComponentFailure(succeeded(result) ? kClassNotAvailable : result,
                               "A biblioteca " + libraryPath->string() + " não criou a classe " + id);
    }
    return ComponentInstance(std::move(library), object);
}

} // namespace

ComponentInstance createComponentInstance(std::string_view clsid)
{
    const std::string id = ComponentRegistry::normalizedClassId(clsid);
    return createFrom(id, ComponentRegistry::lookUp(id));
}

ComponentInstance createComponentInstance(std::string_view clsid, const ComponentRegistry& registry)
{
    const std::string id = ComponentRegistry::normalizedClassId(clsid);
    return createFrom(id, registry.libraryOf(id));
}

} // namespace platform
