#include "userfiles/AtomicFile.h"

#include <filesystem>
#include <system_error>

namespace
{
juce::File temporarySiblingFor (const juce::File& target)
{
    const auto suffix = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    return target.getSiblingFile ("." + target.getFileName() + "." + suffix + ".tmp");
}

bool writeAndSync (const juce::File& file, const juce::String& text)
{
    juce::MemoryOutputStream bytes;
    bytes.writeText (text, false, false, "\r\n");

    {
        juce::FileOutputStream out (file);

        if (out.failedToOpen() || ! out.setPosition (0) || out.truncate().failed())
            return false;

        out.write (bytes.getData(), bytes.getDataSize());
        out.flush(); // also fsyncs, so the rename below never exposes unwritten data

        if (! out.getStatus().wasOk())
            return false;
    }

    // A full disk or a size limit can cut a write short without an error
    // status from the stream: only the size on disk tells.
    return file.getSize() == (juce::int64) bytes.getDataSize();
}
} // namespace

bool replaceFileAtomically (const juce::File& target, const juce::String& text)
{
    const auto temporary = temporarySiblingFor (target);

    if (! writeAndSync (temporary, text))
    {
        temporary.deleteFile();
        return false;
    }

    // rename(2) replaces the target in one step; File::moveFileTo would
    // delete the target first and leave a moment without it.
    std::error_code error;
    std::filesystem::rename (temporary.getFullPathName().toStdString(),
                             target.getFullPathName().toStdString(),
                             error);

    if (error)
    {
        temporary.deleteFile();
        return false;
    }

    return true;
}
