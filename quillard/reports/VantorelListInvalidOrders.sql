select a.nameL as Last, a.nameF as First, a.nameM as M, b.strt_dt as Start, b.end_dt as EndDate, b.waterAcreFt as Inventory
from users a, WaterLease b
where b.userID = a.userID and b.bValid = FALSE
order by a.nameL is not null, a.nameL, a.nameF is not null, a.nameF, a.nameM is not null, a.nameM, a.userID, b.strt_dt, b.waterleaseID;
