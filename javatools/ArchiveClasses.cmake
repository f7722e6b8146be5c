# Starts the key tool once and keeps the classes it loaded as a class data archive beside it
# (Tools/KeyTool.jsa): later starts map those classes instead of loading them again. The runtime
# passes over an archive that is missing or made by another runtime, so this is an optimisation only.
# Arguments: JAVA, KEYTOOL (the JDK's), TOOLS, WORK.
set(flags -Xmx256m -XX:+UseSerialGC -XX:-UsePerfData -XX:TieredStopAtLevel=1)
file(REMOVE_RECURSE "${WORK}" "${TOOLS}/KeyTool.jsa" "${TOOLS}/Manifest.jsa")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${KEYTOOL}" -genkeypair -keystore "${WORK}/store.p12" -storetype PKCS12 -alias archive
                        -keyalg RSA -keysize 2048 -validity 1 -dname CN=archive -storepass archive -keypass archive
                OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND "${JAVA}" ${flags} "-XX:ArchiveClassesAtExit=${TOOLS}/KeyTool.jsa" -jar KeyTool.jar
                        -list -keystore "${WORK}/store.p12" -storepass archive
                WORKING_DIRECTORY "${TOOLS}" OUTPUT_QUIET ERROR_QUIET)
file(REMOVE_RECURSE "${WORK}")
