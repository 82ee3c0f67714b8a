select a.nameL as Last, a.nameF as First, a.nameM as M, c.name as Gate
from users a, WaterGateUser b, WaterGate c
where b.userID = a.userID and c.watergateID = b.watergateID
order by a.nameL, a.nameF, a.nameM, a.userID, c.name, c.watergateID;
