/*
 * Keeps one process-wide store of text and a picture behind a mutex, with host functions that take
 * over once connected. Each call copies the function it needs while holding the lock and calls it
 * after releasing it, so a host function that uses the clipboard itself does not deadlock on this
 * mutex. Writes always update the local copy and are also forwarded to the host when one is
 * connected. Reads use the host when connected and the local copy otherwise.
 */
#include "platform/ui/Clipboard.h"

#include <mutex>

namespace ui {

namespace {
struct Store {
    std::mutex mutex;
    std::string text;
    gfx::ImagePtr image;
    std::function<void(const std::string&)> write;
    std::function<std::string()> read;
    Clipboard::ImageRoad images;
};
Store& store() {
    // A function-local static is built on first use, and C++ makes that initialisation
    // thread-safe.
    static Store s;
    return s;
}
} // namespace

void Clipboard::setImage(gfx::ImagePtr image) {
    Store& s = store();
    std::function<void(const gfx::ImagePtr&)> write;
    {
        std::lock_guard lock(s.mutex);
        s.image = image;
        write = s.images.write;
    }
    // Runs outside the lock. The local copy was already set, even with a host connected.
    if (write) write(image);
}

sys::Error Clipboard::trouble(Trouble kind, std::string description) {
    return sys::Error::make(kErrorDomain, kind, std::move(description));
}

sys::Expected<gfx::ImagePtr> Clipboard::readImage(std::optional<gfx::PixelSize> fit) {
    Store& s = store();
    std::function<sys::Expected<gfx::ImagePtr>(std::optional<gfx::PixelSize>)> read;
    gfx::ImagePtr image;
    {
        std::lock_guard lock(s.mutex);
        if (!s.images.read) {
            if (!s.image) return trouble(NoPicture, "no picture on the clipboard");
            image = s.image;
        } else {
            read = s.images.read;
        }
    }
    if (read) return read(fit);
    // The process's own picture is held already; the caller still gets no
    // more than it asked for (a picture without pixels stays as it is).
    const gfx::PixelSize size{image->pixelWidth(), image->pixelHeight()};
    // A fit box is ignored for a picture with no pixels. A 400 by 200 picture with fit 100 by 100
    // comes back resized to 100 by 50.
    if (!fit || size.width < 1 || size.height < 1) return image;
    const gfx::PixelSize fitted = gfx::fittedPixelSize(size, *fit);
    // A picture already within the box is returned as held, without resizing.
    if (fitted == size) return image;
    auto smaller = image->resized(fitted.width, fitted.height);
    if (!smaller) return trouble(DoesNotDecode, "the picture could not be made smaller");
    return smaller;
}

gfx::ImagePtr Clipboard::image() {
    auto picture = readImage();
    return picture ? *picture : nullptr;
}

bool Clipboard::hasImage() {
    Store& s = store();
    std::function<bool()> has;
    {
        std::lock_guard lock(s.mutex);
        // Without a host, the answer comes from the local picture.
        if (!s.images.has) return s.image != nullptr;
        has = s.images.has;
    }
    return has();
}

void Clipboard::connectImages(ImageRoad road) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    // The whole road is replaced, so an empty member falls back to the local store for that
    // operation only.
    s.images = std::move(road);
}

void Clipboard::setText(const std::string& text) {
    Store& s = store();
    std::function<void(const std::string&)> write;
    {
        std::lock_guard lock(s.mutex);
        s.text = text;
        write = s.write;
    }
    if (write) write(text);
}

std::string Clipboard::text() {
    Store& s = store();
    std::function<std::string()> read;
    {
        std::lock_guard lock(s.mutex);
        if (!s.read) return s.text;
        read = s.read;
    }
    return read();
}

void Clipboard::connect(std::function<void(const std::string&)> write,
                        std::function<std::string()> read) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.write = std::move(write);
    s.read = std::move(read);
}

} // namespace ui
