/* Photrak: the photon transport engine library.
 *
 * One session at a time holds materials, geometry bodies that the caller describes through two
 * callbacks, and objectives on those bodies (passive substances, sources, detectors). RUNGAMMA runs
 * photon histories; their trajectories and the detectors' spectra are read back through the
 * exports below. Energies are in electronvolts, lengths in centimetres, densities in g/cm3,
 * angles in radians.
 *
 * The engine is single-threaded and keeps all its state in process globals: one solve at a time in
 * the whole process, every export and every callback on the same thread. Callbacks must not call
 * back into the engine.
 *
 * Sources start their photons in their body: a source given the ID of a body emits from its centre
 * inside that body, and the body's material attenuates the photon from its first flight on. A point
 * source given geometry ID -1 (or an ID no body has) emits from outside every body: a body that
 * encloses the emission point is then not seen, because its distance answer from outside is
 * negative for a point inside it. So a point source that lies inside a body must be given that
 * body's ID. The source then takes the body's part in the transport; a substance on the same body
 * is not needed.
 *
 * Calls without an open session are ignored (results 0 or -1). No C++ exception leaves an export.
 */
#ifndef PHOTRAK_H
#define PHOTRAK_H

#include <stdint.h>

#if defined(PHOTRAK_BUILDING)
#define PHOTRAK_API __attribute__((visibility("default")))
#else
#define PHOTRAK_API
#endif

/* The photon energies the engine's tables cover, eV. A source line outside them is not modelled:
 * energies above the last table entry take its values, and a line of 0 eV is no photon. */
#define PHOTRAK_MIN_ENERGY 1
#define PHOTRAK_MAX_ENERGY 10000000

/* The top of the detectors' spectra, eV: 100 bins of 10 keV. A deposit or an entering photon of
 * up to 1 MeV is counted (1 MeV itself in the last bin); one above it is in no spectrum. */
#define PHOTRAK_SPECTRUM_TOP_ENERGY 1000000

/* How far a photon outside every body looks along its way for the next body, cm: a body whose face
 * the ray meets at this distance or farther is not seen, and the photon leaves as if none were
 * there. A caller keeps every body and every emission point nearer than this to every body. */
#define PHOTRAK_SEARCH_REACH 10000.0

#ifdef __cplusplus
extern "C" {
#endif

/* Nonzero when the point (x, y, z) lies inside the body geometryID. */
typedef int32_t (*InsideCallback)(int32_t geometryID, double x, double y, double z);

/* Distance along the unit direction (dx, dy, dz) from the point (x, y, z) to the surface of body
 * geometryID: side +1 from a point outside (where the ray enters), side -1 from a point inside
 * (where it leaves). Negative when there is no such crossing. */
typedef double (*DistanceCallback)(int32_t geometryID, int32_t side, double x, double y, double z,
                                   double dx, double dy, double dz);

/* The unit vector (*x, *y, *z) at polar angle theta from the axis (dx, dy, dz) and azimuth phi
 * about it. */
typedef void (*RotateCallback)(double theta, double phi, double dx, double dy, double dz, double* x,
                               double* y, double* z);

PHOTRAK_API int32_t SUPPORTPARALLEL(void);
PHOTRAK_API void SETGLOBALVALUES(uint8_t randomize, double spaceStep);
PHOTRAK_API void SETUTILSUBROUTINES(RotateCallback rotate);
PHOTRAK_API void BEGINSESSION(void);
PHOTRAK_API void SETSOLUTIONVALUES(int32_t threads, int32_t resultMode);
PHOTRAK_API void ENDSESSION(void);

/* A material is made of 0 < Z <= 150, a finite density >= 0 (0: a body photons cross without
 * interacting) and 0 < ZA <= 1. Other constants make no material; the session then runs no history:
 * every later RUNGAMMA returns 0. */
PHOTRAK_API void ADDMATERIAL(int32_t index, double Z, double density, double ZA);
PHOTRAK_API void ADDGEOMETRY(int32_t geometryID, int32_t materialIndex, InsideCallback inside,
                             DistanceCallback distance);
PHOTRAK_API void ADDSUBSTANCE(int32_t id, int32_t geometryID);
PHOTRAK_API void ADDSOURCE(int32_t id, int32_t geometryID, double cx, double cy, double cz,
                           double energy, double yield, double activity);
PHOTRAK_API void SETSOURCEDIRECTION(int32_t id, double dx, double dy, double dz, double angle1,
                                    double angle2);
PHOTRAK_API void ADDDETECTOR(int32_t id, int32_t geometryID);
PHOTRAK_API void SETDETECTORRESOLUTION(int32_t id, double energy, double resolution);

/* Trajectories: GETTRAJECTORY writes a slot's nodes oldest first into arrays of at least the node
 * count that GETTRAJECTORYSTATE reported after the same RUNGAMMA. Node flags (bits): 1 start of a
 * history and both nodes of an escape, 2 interaction, 4 pair production, 8 photon dead (absorbed,
 * or scattered to 0 eV), 16 interaction inside a detector, 32 history given up (the photon kept
 * stepping between contradicting geometry answers). */
PHOTRAK_API void INITGAMMARUN(int32_t n);
PHOTRAK_API int32_t RUNGAMMA(int32_t n);
PHOTRAK_API int32_t GETTRAJECTORYSTATE(int32_t index, int32_t* nodeCount, int32_t* flags);
PHOTRAK_API void GETTRAJECTORY(int32_t index, int32_t* energies, double* x, double* y, double* z,
                               double* dx, double* dy, double* dz, int32_t* flags);
PHOTRAK_API void FREEGAMMARUN(void);

PHOTRAK_API int32_t GETGAMMASPECTRUMCOUNT(int32_t detectorID);
PHOTRAK_API int32_t GETGAMMAFIELD(int32_t detectorID, int32_t* bins);
PHOTRAK_API int32_t GETDEVICESPECTRUM(int32_t detectorID, int32_t* bins);
PHOTRAK_API int32_t GETTRUESPECTRUM(int32_t detectorID, int32_t* bins);

#ifdef __cplusplus
}
#endif

#endif /* PHOTRAK_H */
