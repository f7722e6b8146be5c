# Starts the short Java tools once and keeps the classes each loaded as a class data archive
# beside it (Tools/KeyTool.jsa, Tools/Manifest.jsa): later starts map those classes instead of
# loading them again. The runtime passes over an archive that is missing or made by another
# runtime, so these are an optimisation only.
# Arguments: JAVA, KEYTOOL (the JDK's), TOOLS, WORK, TEMPLATE (the built plain template's folder),
# TABLE (the generated template table, for the template's string indices).
set(flags -Xmx256m -XX:+UseSerialGC -XX:-UsePerfData -XX:TieredStopAtLevel=1)
file(REMOVE_RECURSE "${WORK}" "${TOOLS}/KeyTool.jsa" "${TOOLS}/Manifest.jsa")
file(MAKE_DIRECTORY "${WORK}/stage")
execute_process(COMMAND "${KEYTOOL}" -genkeypair -keystore "${WORK}/store.p12" -storetype PKCS12 -alias archive
                        -keyalg RSA -keysize 2048 -validity 1 -dname CN=archive -storepass archive -keypass archive
                OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND "${JAVA}" ${flags} "-XX:ArchiveClassesAtExit=${TOOLS}/KeyTool.jsa" -jar KeyTool.jar
                        -list -keystore "${WORK}/store.p12" -storepass archive
                WORKING_DIRECTORY "${TOOLS}" OUTPUT_QUIET ERROR_QUIET)
file(STRINGS "${TABLE}" entry REGEX "FlipImageTable\\{")
string(REGEX MATCH "\"[0-9a-f]+\", ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)" indices "${entry}")
set(package ${CMAKE_MATCH_1})
set(app ${CMAKE_MATCH_2})
set(show ${CMAKE_MATCH_3})
set(version ${CMAKE_MATCH_4})
file(COPY "${TEMPLATE}/resources.arsc" DESTINATION "${WORK}/stage")
file(COPY "${TEMPLATE}/AndroidManifest.xml" DESTINATION "${WORK}")
execute_process(COMMAND "${JAVA}" ${flags} "-XX:ArchiveClassesAtExit=${TOOLS}/Manifest.jsa" -jar Manifest.jar
                        "${WORK}/" "${WORK}/stage/" com.example.archive ${package} Archive ${app} Archive ${show} 1.0
                        ${version} "" 0
                WORKING_DIRECTORY "${TOOLS}" OUTPUT_QUIET ERROR_QUIET)
file(REMOVE_RECURSE "${WORK}")
