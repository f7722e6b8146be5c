#pragma once

// A stand-in for the Java runtime that runs the real one, except that one tool is replaced by a
// shell command line: for tests of how the program copes with a tool that hangs, dies or
// confirms nothing. The build runs its tools in one Java process (BuildTools.jar); there, the
// stand-in passes every request on to the real process but answers the replaced one by the
// command, which then speaks for the whole process (its output, its end).

#include <QString>

namespace testsupport {

// The script's text; `tool` is the tool's archive ("JarSigner.jar", "KeyTool.jar", ...).
inline QString StandInJava(const QString &tool, const QString &shell, const QString &realJava)
{
    // The build's requests: a line "TOOL COUNT", then COUNT times a length line and that many bytes.
    static const char *const Relay = R"PY(
import os, subprocess, sys
tool, shell, java, arguments = sys.argv[1].encode(), sys.argv[2], sys.argv[3], sys.argv[4:]
child = subprocess.Popen([java] + arguments, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
source, sink = sys.stdin.buffer, sys.stdout.buffer
sink.write(child.stdout.readline()); sink.flush()
while True:
    header = source.readline()
    if not header:
        break
    request, words = header, []
    for _ in range(int(header.split()[1])):
        size = source.readline()
        word = source.read(int(size))
        request += size + word
        words.append(word)
    if header.split()[0] == tool and b"-prepare" not in words:
        child.kill()
        os.execv("/bin/sh", ["/bin/sh", "-c", shell])
    child.stdin.write(request); child.stdin.flush()
    while True:
        line = child.stdout.readline()
        if not line:
            sys.exit(1)
        sink.write(line)
        if line.startswith(b"done "):
            sink.write(child.stdout.read(int(line.split()[2])))
            break
    sink.flush()
)PY";
    const QString request = tool == QStringLiteral("JarSigner.jar") ? QStringLiteral("jarsigner")
                            : tool == QStringLiteral("KeyTool.jar") ? QStringLiteral("keytool")
                                                                     : QStringLiteral("manifest");
    return QStringLiteral("#!/bin/sh\n"
                          "# the tool archive follows -jar, after the runtime's own options\n"
                          "for argument in \"$@\"; do [ \"$previous\" = -jar ] && jar=$argument; previous=$argument; done\n"
                          "if [ \"$jar\" = %1 ]; then %2; fi\n"
                          "case \"$jar\" in */BuildTools.jar) exec python3 -c '%4' '%5' '%2' \"%3\" \"$@\";; esac\n"
                          "exec \"%3\" \"$@\"\n")
        .arg(tool, shell, realJava, QString::fromLatin1(Relay), request);
}

} // namespace testsupport
