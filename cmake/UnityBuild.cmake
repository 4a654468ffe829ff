# A unity build (-DCMAKE_UNITY_BUILD=ON, as scripts/test.sh builds) compiles a target's sources in
# batches, one translation unit a batch: the headers and templates they share are compiled once a
# batch instead of once a source. The sources below are compiled on their own: each defines a
# file-local name that another source of its target defines as well, or (ParametricDialogsTest.cpp)
# derives its tests from a fixture in an anonymous namespace, which g++ warns about in an included
# file.
set(veltra_unity_alone
  app/dialogs/UnitFResult.cpp
  app/dialogs/UnitFSingleSurfaceMesh.cpp
  app/dialogs/UnitFSolid.cpp
  app/dialogs/tests/MeshDialogsTest.cpp
  app/dialogs/tests/ParametricDialogsTest.cpp
  app/dialogs/tests/SolidDialogsTest.cpp
  app/veltray/UnitMainMenuY.Problem.cpp
  app/veltray/UnitMainMenuY.Solution.cpp
  app/veltray/Veltray.TestsLink.cpp
  app/veltray/tests/ProblemActionsTest.cpp
  core/IO.Untyped.cpp
  core/forms/tests/support/GuiTestApplication.cpp
  core/tests/ClassTypesTest.cpp
  core/tests/CoordinateSystemsTest.cpp
  formula/Analytics.cpp
  formula/tests/FormulaEvaluationTest.cpp
  formula/tests/FormulaLimitsTest.cpp
  formula/tests/FormulaReadingTest.cpp
  formula/tests/TranslatorTest.cpp
  geometry/geometry/Geometry.Lines.cpp
  geometry/geometry/Geometry.LinesOnSurfaces.cpp
  geometry/geometry/Geometry.ParametricCurves.cpp
  geometry/geometry/Geometry.ParametricSolids.cpp
  geometry/geometry/Geometry.ParametricSurfaces.cpp
  geometry/geometry/Geometry.Points.cpp
  geometry/geometry/Geometry.Solids.cpp
  geometry/geometry/Geometry.cpp
  geometry/tests/GeometryPointsLinesTest.cpp
  geometry/tests/GeometrySimplesTest.cpp
  geometry/tests/GeometrySurfacesTest.cpp
  geometry/tests/LinesOnSurfacesTest.cpp
  geometry/tests/ParametricCurvesTest.cpp
  geometry/tests/ParametricSurfacesTest.cpp
  geometry/tests/SurfaceFormulasTest.cpp
  models/Models.cpp
  models/Physics.Materials.cpp
  models/Physics.cpp
  models/boundary/Models.Boundary.cpp
  models/results/Results.Trajectories.cpp
  models/results/Results.cpp
  models/tests/ModelsTestEnvironment.cpp
  problem/BVP.Problem.Selection.cpp
  problem/BVP.Problem.cpp
  problem/measuring/Measuring.Sources.cpp
  problem/raytracing/Mathematics.FaceIndex.cpp
  problem/tests/ProblemTest.cpp
  problem/tests/RayTracingBoundaryTest.cpp
  specfun/harmonex/Harmonex.Legendre.cpp
  specfun/tests/HarmonexLegendreTest.cpp
  specfun/tests/QuadrelTest.cpp
  ui/tests/InspectorTest.cpp
  ui/tests/PropertyEditorWindowsTest.cpp
  viewer/regions/FCR.Cylindrical.cpp
  viewer/regions/FCR.Spherical.Elasticity.cpp
  viewer/regions/FCR.Spherical.cpp
  viewer/regions/FCR.Toroidal.cpp
  viewer/tests/ParametricRegionTest.cpp
)

# veltra_unity_exclusions(): marks the sources above in every folder of the build, after the layers
# are added: a source's properties belong to the folder whose target compiles it, and a source that
# a library hands on to its users (GuiTestApplication.cpp) is compiled in each user's folder.
function(veltra_unity_exclusions)
  set(folders "${CMAKE_CURRENT_SOURCE_DIR}")
  set(pending "${CMAKE_CURRENT_SOURCE_DIR}")
  while(pending)
    list(POP_FRONT pending folder)
    get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    list(APPEND pending ${subfolders})
  endwhile()
  list(TRANSFORM veltra_unity_alone PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/" OUTPUT_VARIABLE sources)
  if(sources)
    set_property(SOURCE ${sources} DIRECTORY ${folders} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
