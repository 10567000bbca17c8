# The project file's schema (docs/project-file.schema.json) built into the program, so the app
# checks a file against the very schema the docs publish. Sets PROJECT_FILE_SCHEMA_SOURCE.
function(quellon_project_file_schema root binary)
  set(schema ${root}/docs/project-file.schema.json)
  file(READ ${schema} QUELLON_PROJECT_FILE_SCHEMA)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${schema})
  configure_file(${root}/src/projects/ProjectFileSchema.cpp.in ${binary}/generated/ProjectFileSchema.cpp @ONLY)
  set(PROJECT_FILE_SCHEMA_SOURCE ${binary}/generated/ProjectFileSchema.cpp PARENT_SCOPE)
endfunction()
